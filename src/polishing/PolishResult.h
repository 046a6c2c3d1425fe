#pragma once

#include <QString>

namespace parlo {

// The outcome of polishing (or of drafting a reply).
struct PolishResult {
    QString text; // the text to paste
    bool usedAI = false; // the language model's text was accepted
    QString note; // what was done, for the status line
    bool markedWithoutModel = false; // rules alone produced the text in place of the model

    bool operator==(const PolishResult&) const = default;
};

} // namespace parlo
