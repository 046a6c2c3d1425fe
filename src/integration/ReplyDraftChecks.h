#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Checks of a reply body the language model drafted.
namespace parlo {

// Drops header-like lines ("件名: …", "To: …", "日付：…"), makes line ends LF, trims
// the text and leaves at most one blank line between paragraphs.
QString stripMailHeaderLines(const QString& text);

// The figures in a text (digits with inner "." "," or ":"), full-width digits read as
// ASCII, in order of occurrence.
QStringList numberTokens(const QString& text);

// Why a draft cannot be used (empty, a model's preamble, or figures found in none of
// `references`), as a note for the user; nothing when it passes.
std::optional<QString> replyDraftIssue(const QString& draft, const QStringList& references);

} // namespace parlo
