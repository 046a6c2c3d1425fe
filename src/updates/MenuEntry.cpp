/*
 * Produces the freedesktop desktop entry for an installed folder. It reads the template the folder
 * carries, substitutes a quoted Exec value and the icon path, then writes the result atomically
 * into the applications folder. execValue layers two escapes: the quoting of Exec arguments, then
 * string escaping of the whole value, with percent signs doubled so they are not read as field
 * codes. Relative paths and paths with control characters are refused before anything is written.
 */
#include "updates/MenuEntry.h"

#include "core/Files.h"
#include "updates/AppBundle.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace parlo::MenuEntry {

namespace {

// Passed to readWholeFile as the most bytes the template may have.
constexpr qint64 maximumTemplateBytes = 64 * 1024;

// Control characters, newlines among them, would break the entry's line structure, so they are
// refused rather than escaped.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// The escapes of a string value: a backslash is doubled.
QString stringValue(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\\\"));
}

} // namespace

std::optional<QString> execValue(const QString& program)
{
    if (!QDir::isAbsolutePath(program) || hasControlCharacter(program))
        return std::nullopt;
    // Inside double quotes " ` $ and \ take a backslash; the whole value is then a
    // string (backslashes doubled), and a literal % is written %%.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // Example: /opt/a$b is quoted as "/opt/a\$b", and string escaping then doubles the backslash
    // to "/opt/a\\$b". A path such as /x%y becomes "/x%%y".
    return stringValue(u'"' + quoted + u'"').replace(u'%', QStringLiteral("%%"));
}

std::optional<QString> render(const QString& templateText, const QString& program, const std::optional<QString>& icon)
{
    const auto exec = execValue(program);
    if (!exec || (icon && (!QDir::isAbsolutePath(*icon) || hasControlCharacter(*icon))))
        return std::nullopt;
    QStringList lines = templateText.split(u'\n');
    bool inEntry = false;
    for (QString& line : lines) {
        // Group headers switch inEntry, so only Icon= lines inside [Desktop Entry] are replaced; a
        // localised key such as Icon[de]= does not start with "Icon=" and stays.
        if (line.startsWith(u'['))
            inEntry = line.trimmed() == QLatin1String("[Desktop Entry]");
        else if (inEntry && icon && line.startsWith(QLatin1String("Icon=")))
            line = QStringLiteral("Icon=") + stringValue(*icon);
        // The placeholder is replaced in every line, whatever group it is in.
        line.replace(QStringLiteral("@PARLO_EXEC@"), *exec);
    }
    return lines.join(u'\n');
}

QString userApplicationsFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored, as the XDG base-directory rules require.
    if (!QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/applications");
}

core::Expected<void, QString> pointAt(const QString& bundlePath, const QString& applicationsFolder)
{
    const auto templateText = core::readWholeFile(bundlePath + u'/' + templateRelativePath, maximumTemplateBytes);
    if (!templateText)
        return core::unexpected(templateText.error().message);
    const QString icon = bundlePath + u'/' + iconRelativePath;
    const auto entry = render(QString::fromUtf8(*templateText), AppBundle::executablePathIn(bundlePath),
                              QFileInfo(icon).isFile() ? std::optional<QString>(icon) : std::nullopt);
    if (!entry)
        return core::unexpected(QStringLiteral("the folder's path cannot be written into a desktop entry"));
    // The folder is made only after render succeeds, so a path that cannot be written changes
    // nothing on disk.
    if (auto made = core::createFolder(applicationsFolder); !made)
        return core::unexpected(made.error().message);
    if (auto written = core::writeFileAtomically(applicationsFolder + u'/' + fileName, entry->toUtf8()); !written)
        return core::unexpected(written.error().message);
    return {};
}

} // namespace parlo::MenuEntry
