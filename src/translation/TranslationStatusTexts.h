#pragma once

#include "translation/TranslationAvailability.h"

#include <QString>
#include <QStringList>

#include <optional>

// The texts of the translation window's status line, of the translation model's status
// in the settings and of the translator's refusals that name this computer. Pure.
namespace parlo::TranslationStatusTexts {

// The resting status: how to start a translation, naming the translation shortcut's
// label when one is set (nothing: the shortcut is off).
QString hint(const std::optional<QString>& translateShortcutLabel);

// While a translation starts: "このコンピューターで翻訳しています…".
QString translating();

// While a text of several chunks is translated: the chunk being translated now
// (counted from 1) and the number of chunks, "このコンピューターで翻訳しています…（1/3）". The
// translator reports a chunk as it starts it, so "（3/3）" means the last chunk is
// under way, not that all three are done. A text of one chunk shows `translating()`.
QString progress(int chunkInProgress, int chunkCount);

// After a translation: how many glossary terms were applied (naming the first three).
QString translated(const QStringList& appliedTerms);
// After a translation of the text as it stood, because the glossary would have made
// it far too long.
QString translatedWithoutGlossary();
// After the user cancelled a translation.
QString cancelled();

// The translation model's status before the availability was asked.
QString initialModelStatus();
// The status for the availability of English → Japanese.
QString modelStatus(TranslationAvailability availability);
// A translation asked for where English → Japanese is not supported.
QString unsupportedLanguages();
// After a model preparation that did not complete.
QString preparationFailed();

} // namespace parlo::TranslationStatusTexts
