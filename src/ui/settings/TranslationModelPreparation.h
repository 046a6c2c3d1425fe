#pragma once

#include <QString>

namespace parlo::ui {

// The prepare button of the translation settings: one preparation of the translation
// model at a time. The first press makes the session configuration that the
// translation layer prepares with; every later press invalidates that configuration
// so that it is prepared again with a new session. Pure state, kept by the section.
class TranslationModelPreparation {
public:
    enum class Step {
        none, // a preparation is already running
        configure, // make the configuration (first press)
        invalidate, // invalidate the kept configuration (later presses)
    };

    // A press of the button: what to do with the configuration.
    Step press();
    // The preparation ended, whichever way; the status line is the caller's.
    void finish() { preparing_ = false; }

    bool isPreparing() const { return preparing_; }
    bool hasConfiguration() const { return configured_; }
    QString buttonTitle() const;
    bool buttonEnabled() const { return !preparing_; }

private:
    bool preparing_ = false;
    bool configured_ = false;
};

// The glossary editor's height limits; longer text scrolls inside it.
namespace GlossaryEditorHeight {
inline constexpr int minimum = 72;
inline constexpr int maximum = 130;
} // namespace GlossaryEditorHeight

} // namespace parlo::ui
