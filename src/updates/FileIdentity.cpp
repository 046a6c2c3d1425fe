/*
 * Parses strict decimal numbers and identifies a file-system object by its device and inode
 * numbers, which it writes as text and reads back. Both parsers share a front end that strips one
 * sign and insists on ASCII digits, then hand the digits to std::from_chars, which rejects values
 * out of range. FileIdentity::parse builds its text form on the unsigned parser.
 */
#include "updates/FileIdentity.h"

#include <QFile>

#include <charconv>
#include <sys/stat.h>

namespace parlo {

namespace {

// The digits after an optional sign, as Latin-1 bytes; nothing when anything else is there.
std::optional<QByteArray> digitsAfterSign(QStringView text, bool allowMinus, bool& negative)
{
    negative = false;
    // Only one sign is stripped, so "+-5" or "++5" leave a sign among the digits and fail.
    if (!text.isEmpty() && (text.front() == u'+' || (allowMinus && text.front() == u'-'))) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // A bare sign or empty text has no digits and fails.
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return text.toLatin1();
}

} // namespace

std::optional<std::int64_t> parseSignedDecimal(QStringView text)
{
    bool negative = false;
    const auto digits = digitsAfterSign(text, true, negative);
    if (!digits)
        return std::nullopt;
    // from_chars accepts '-' but not '+', so the minus is put back and a plus is dropped. Example:
    // "-42" gives -42 and "+42" gives 42.
    const QByteArray signedDigits = negative ? '-' + *digits : *digits;
    std::int64_t value = 0;
    const char* end = signedDigits.constData() + signedDigits.size();
    const auto result = std::from_chars(signedDigits.constData(), end, value);
    // A value out of range sets result_out_of_range. Example: 9223372036854775808 fails as an
    // int64.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> parseUnsignedDecimal(QStringView text)
{
    bool negative = false;
    // With allowMinus false, the "-" stays in the text and the digit check refuses it, so even
    // "-0" fails.
    const auto digits = digitsAfterSign(text, false, negative);
    if (!digits)
        return std::nullopt;
    std::uint64_t value = 0;
    const char* end = digits->constData() + digits->size();
    const auto result = std::from_chars(digits->constData(), end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    struct stat status {};
    // lstat identifies a link at the path, not its target, the same way BundleFileManager::exists
    // looks at a path.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
}

std::optional<FileIdentity> FileIdentity::parse(QStringView text)
{
    // Example: "2049:131" gives device 2049 and inode 131, while "1:2:3" or "12" have the wrong
    // number of pieces.
    const auto pieces = text.split(u':');
    if (pieces.size() != 2)
        return std::nullopt;
    const auto device = parseUnsignedDecimal(pieces[0]);
    const auto inode = parseUnsignedDecimal(pieces[1]);
    if (!device || !inode)
        return std::nullopt;
    return FileIdentity{*device, *inode};
}

QString FileIdentity::toString() const
{
    return QString::number(device) + u':' + QString::number(inode);
}

} // namespace parlo
