#pragma once

#include "polishing/PolishContext.h"
#include "polishing/PolishStyle.h"

#include <QString>
#include <QStringList>

// What the language model is told when it polishes a transcript: the instructions
// (a fixed base text followed by the style's text) and the prompt (a lead line, then
// the transcript and its reference data as JSON). The texts are behaviour: the model
// was tuned against them, so change them only on purpose.
namespace parlo::PolishPrompt {

// The JSON body of the prompt; members are written in this order.
struct Reference {
    QString transcript; // filler-free, self-corrected transcript (not cut)
    QString app; // first 60 characters of the application name
    QString nearbyText; // last 300 characters of the surrounding text
    QString spellingHints; // first 40 vocabulary terms of at most 60 characters, ", "-joined, first 300
    QString stylePreferences; // first 300 characters of the custom instructions
    QString screenSpellingHints; // first 12 screen hint words, ", "-joined, first 240
    QString uncertainWords; // first 8 uncertain words, ", "-joined, first 120

    bool operator==(const Reference&) const = default;
};

// The base instructions shared by every style (13 lines; ends with "今回の書式: ").
const QString& baseInstructions();
// The style's own text; empty for verbatim.
QString styleText(PolishStyle style);
// Base instructions immediately followed by the style text; empty for verbatim, which
// never reaches the model.
QString instructions(PolishStyle style);

// "次のJSONのtranscriptだけを整文してください。その他は参考データです。"
const QString& leadLine();
// The start of every prompt up to the transcript's value: lead line, line feed and
// {"transcript":" — what a session is prewarmed with.
QString prewarmPrefix();

Reference makeReference(const QString& transcript, const PolishContext& context, const QStringList& screenHintWords);
// Lead line, line feed, the reference as compact JSON. When the JSON cannot be
// written the prompt is the lead line and its line feed alone.
QString makePrompt(const QString& transcript, const PolishContext& context, const QStringList& screenHintWords);

} // namespace parlo::PolishPrompt
