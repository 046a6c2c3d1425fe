/*
 * Maps each EmailTone to the string stored in the e-mail settings and to the sentence that
 * instructs the language model.
 */
#include "integration/EmailTone.h"

namespace parlo {

QString rawValue(EmailTone tone)
{
    switch (tone) {
    case EmailTone::polite:
        return QStringLiteral("polite");
    case EmailTone::formal:
        return QStringLiteral("formal");
    case EmailTone::friendly:
        return QStringLiteral("friendly");
    }
    // Reached only for a value outside the three enumerators, giving an empty string.
    return {};
}

std::optional<EmailTone> emailToneFromRawValue(const QString& raw)
{
    // Matching is an exact, case-sensitive linear search, so a new tone must be in allEmailTones
    // and in both switches to be readable.
    for (EmailTone tone : allEmailTones) {
        if (rawValue(tone) == raw)
            return tone;
    }
    return std::nullopt;
}

QString instruction(EmailTone tone)
{
    switch (tone) {
    case EmailTone::polite:
        return QStringLiteral("です・ます調に統一し、依頼は「〜していただけますか」のような丁寧な言い方にしてください。");
    case EmailTone::formal:
        return QStringLiteral("ビジネスメールの敬語（「〜いただけますでしょうか」「〜いたします」）に統一し、用件ごとに段落を分けてください。");
    case EmailTone::friendly:
        return QStringLiteral("です・ます調は保ちつつ、硬すぎない親しみやすい言い方にしてください。");
    }
    return {};
}

} // namespace parlo
