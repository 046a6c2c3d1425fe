#pragma once

#include "core/Cancellation.h"
#include "shortcuts/KeyCombo.h"
#include "ui/shared/Binding.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <optional>

class QVBoxLayout;

class QPushButton;

namespace parlo::ui {

class ShortcutRecorderRow;
class StyledLabel;

// The recorder rows of one settings screen. At most one of them captures at a time:
// starting a capture ends the other row's as cancelled. While a capture runs, every
// key press that reaches the application goes to it and nowhere else (no field,
// button, menu or shortcut of the application sees it). Main thread only; must
// outlive nothing: rows that outlive it simply stop capturing.
class ShortcutCaptures : public QObject {
    Q_OBJECT

public:
    explicit ShortcutCaptures(QObject* parent = nullptr);
    ~ShortcutCaptures() override;

    // The row capturing now; nothing when none does.
    ShortcutRecorderRow* capturingRow() const { return row_; }
    // Ends a running capture as cancelled (the settings window closed).
    void cancelCapture();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ShortcutRecorderRow;
    void begin(ShortcutRecorderRow* row);
    void end(ShortcutRecorderRow* row);

    QPointer<ShortcutRecorderRow> row_;
};

// The settings row that records a custom global shortcut: a click starts a capture,
// the next key press that makes a shortcut is written through `combo` (the model owns
// the value), Escape, a second click, 10 seconds without a key, hiding the row and
// closing the settings end it as cancelled. A key that makes no shortcut leaves a note
// and the capture goes on. Main thread only.
class ShortcutRecorderRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double expirySeconds = 10;

    ShortcutRecorderRow(const QString& title, Binding<std::optional<KeyCombo>> combo, ShortcutCaptures& captures,
                        QWidget* parent = nullptr);
    ~ShortcutRecorderRow() override;

    // False disables both buttons; a running capture goes on.
    void setEditingEnabled(bool enabled);
    // Reads the combination again (after the model changed it).
    void refresh();

    bool isCapturing() const { return session_ != 0; }
    QString note() const { return note_; }

    QPushButton* captureButton() const { return capture_; }
    QPushButton* clearButton() const { return clear_; }
    StyledLabel* noteLabel() const { return noteLabel_; }

    void toggleCapture();
    void beginCapture();
    void endCapture(bool cancelled);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    friend class ShortcutCaptures;
    void handleCapturedKey(int qtKey, Qt::KeyboardModifiers modifiers);
    void expireCapture(quint64 session);
    void setNote(const QString& note);

    Binding<std::optional<KeyCombo>> combo_;
    QPointer<ShortcutCaptures> captures_;
    QPushButton* capture_;
    QPushButton* clear_;
    StyledLabel* noteLabel_;
    QString note_;
    bool enabled_ = true;
    quint64 session_ = 0; // the running capture; 0 while none runs
    quint64 lastSession_ = 0;
    core::CancellationSource expiry_;
};

// Keeps the recorder row at `index` of `column` exactly while `shown`: made by `make`
// when it appears (a fresh row: no capture, no note), deleted when it goes (a capture in
// progress ends; the recorded combination stays). A shown row follows the model and is
// editable only while `idle`.
void showRecorderRow(ShortcutRecorderRow*& row, bool shown, bool idle, QVBoxLayout& column, int index,
                     const std::function<ShortcutRecorderRow*()>& make);

} // namespace parlo::ui
