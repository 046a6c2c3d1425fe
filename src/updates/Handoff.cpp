/*
 * Writes and reads the launch arguments that carry a Handoff to the newly opened copy, and picks
 * which old copy may be named in it. Parsing finds each flag anywhere in the list and checks every
 * value before using it.
 */
#include "updates/Handoff.h"

#include <limits>

namespace parlo::ApplicationsFolderPolicy {

QStringList Handoff::arguments() const
{
    QStringList result{movedFromArgument, QString::number(previousProcess)};
    if (leftBehind)
        result << leftBehindArgument << leftBehind->path << leftBehind->file.toString();
    return result;
}

std::optional<Handoff> Handoff::parse(const QStringList& arguments)
{
    const qsizetype movedFrom = arguments.indexOf(movedFromArgument);
    if (movedFrom < 0 || movedFrom + 1 >= arguments.size())
        return std::nullopt;
    const auto process = parseSignedDecimal(arguments[movedFrom + 1]);
    // Values outside 1 to qint32's maximum are refused, so the id fits previousProcess.
    if (!process || *process < 1 || *process > std::numeric_limits<qint32>::max())
        return std::nullopt;
    Handoff handoff{qint32(*process), std::nullopt};
    const qsizetype left = arguments.indexOf(leftBehindArgument);
    // Without both values after the flag, the handoff is kept but has no left-behind part.
    if (left < 0 || left + 2 >= arguments.size())
        return handoff;
    const QString& path = arguments[left + 1];
    const auto file = FileIdentity::parse(arguments[left + 2]);
    if (path.startsWith(u'/') && file)
        handoff.leftBehind = LeftBehind{path, *file};
    return handoff;
}

std::optional<Handoff::LeftBehind> leftBehind(const Location& location, const QString& destinationPath)
{
    const std::optional<QString> source = location.placedPath();
    if (!source || !isDisposableLocation(*source, location.places) || !location.effectiveFile)
        return std::nullopt;
    // Paths are compared normalised, so a source that is the destination under another spelling is
    // never named.
    if (normalizedPath(*source) == normalizedPath(destinationPath))
        return std::nullopt;
    return Handoff::LeftBehind{*source, *location.effectiveFile};
}

} // namespace parlo::ApplicationsFolderPolicy
