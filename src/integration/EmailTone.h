#pragma once

#include <QString>

#include <array>
#include <optional>

namespace parlo {

// The tone of model-drafted mail replies; the raw values are stored in the e-mail
// settings.
enum class EmailTone {
    polite,
    formal,
    friendly,
};

inline constexpr std::array<EmailTone, 3> allEmailTones{EmailTone::polite, EmailTone::formal, EmailTone::friendly};

QString rawValue(EmailTone tone);
std::optional<EmailTone> emailToneFromRawValue(const QString& raw);

// The sentence that tells the language model how to write in this tone.
QString instruction(EmailTone tone);

} // namespace parlo
