#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>

// Clean-up of a Japanese transcript that needs no language model. The polisher
// exposes these as its own rules; the validator uses the first two to prepare the
// transcript it compares against.
namespace parlo::TextCleanup {

// Removes hesitation words (えーと, あのー, um…) that open a sentence and are
// followed by a comma, then trims white space and line breaks at both ends.
QString removeFillers(const QString& text);

// Resolves spoken corrections of a number with a unit: 「3時じゃなくて4時」 → 「4時」.
// A correction of a correction resolves over up to four passes.
QString applySpokenSelfCorrections(const QString& text);

// A short, plain, polite Japanese sentence with its end mark, or nothing when the
// rule does not apply and the sentence needs the model. Applies only to the clean
// style with no custom instructions and no uncertain words (the polisher passes
// those from its style and context).
std::optional<QString> punctuateShortSentence(const QString& text, bool cleanStyle,
                                              const QString& customInstructions,
                                              const QStringList& uncertainWords);

// Whether the wording of a short sentence is one the rule should not trust (a noun
// before お願い, a long kanji run made into a verb, a kanji run not followed by a
// particle).
bool shortSentenceNeedsModel(const QString& sentence);

// One scalar among kana, kanji and 々 (no middle dot, sound marks, Latin, digits or
// punctuation).
bool isJapaneseOnlyCharacter(QStringView character);

// Fixed data of the rules (TextCleanupWords.cpp).
QString fillerPattern();
QString selfCorrectionPattern();
QString midSentencePolitenessPattern();
QString politeEndPattern();
std::span<const QStringView> shortSentenceEndMarks();
std::span<const QStringView> shortSentenceFillers();
std::span<const QStringView> leadingInterjections();
std::span<const QStringView> greetingReplies();
std::span<const QStringView> particlesAfterWord();
std::span<const QStringView> verbFormingStarts();

} // namespace parlo::TextCleanup
