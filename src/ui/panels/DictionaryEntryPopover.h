#pragma once

#include "session/VoicePhase.h"

#include <QDialog>
#include <QUuid>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace parlo::ui {

class StyledLabel;

// A pair to register, kept by the screen that opens the form: its form is shown while a
// draft is set. Each draft has its own identity.
struct DictionaryDraft {
    QUuid id;
    QString reading; // the word as heard
    QString term; // the written form it should become

    static DictionaryDraft make(const QString& reading, const QString& term)
    {
        return {QUuid::createUuid(), reading, term};
    }
    bool operator==(const DictionaryDraft&) const = default;
};

// "登録" is possible: the written form is not empty once white space and line breaks
// are trimmed, and the session is idle. (An empty reading registers the term alone.)
bool canRegisterDictionaryEntry(const QString& term, VoicePhase phase);

// The form that adds one reading → written form pair to the vocabulary, shown as a
// sheet over the window that opens it. Registering goes through `addEntry` (the
// model's addDictionaryEntry, asked to apply the entry to the current text): a message
// back is a refusal, shown in the form, which stays open with its fields as typed;
// no message closes the form. "キャンセル" (Escape) closes it without storing anything.
// Either way `onDone` runs once the form has closed, so the opener can drop its draft.
class DictionaryEntryPopover : public QDialog {
    Q_OBJECT

public:
    // The model's addDictionaryEntry: reading, written form (both as typed), whether to
    // apply the entry to the current text; a refusal message or nothing.
    using AddEntry =
        std::function<std::optional<QString>(const QString& reading, const QString& term, bool applyToCurrentText)>;

    DictionaryEntryPopover(const QString& reading, const QString& term, AddEntry addEntry,
                           std::function<void()> onDone, QWidget* parent = nullptr);

    // While not idle both fields and "登録" are disabled and registering does nothing.
    void setPhase(VoicePhase phase);
    VoicePhase phase() const { return phase_; }

    QString reading() const;
    QString term() const;
    QString problem() const { return problem_; }

    QLineEdit* readingField() const { return reading_; }
    QLineEdit* termField() const { return term_; }
    QPushButton* registerButton() const { return register_; }
    QPushButton* cancelButton() const { return cancel_; }

    // "登録": does nothing unless idle.
    void registerEntry();
    // Escape and "キャンセル".
    void reject() override;

private:
    void updateEnabled();
    void finish(bool registered);

    AddEntry addEntry_;
    std::function<void()> onDone_;
    VoicePhase phase_ = VoicePhase::idle;
    QString problem_;
    QLineEdit* reading_;
    QLineEdit* term_;
    StyledLabel* problemLabel_;
    QPushButton* cancel_;
    QPushButton* register_;
};

} // namespace parlo::ui
