#pragma once

#include "ui/mainwindow/MainViewPresentation.h"
#include "ui/panels/DictionaryEntryPopover.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace parlo::ui {

class CorrectionSuggestionCard;
class DictationCanvasLayout;
class MicrophoneStatusView;
class ParloFoldout;
class ParloToolbarButton;
class PhaseIndicator;
class SelectableText;
class StyledLabel;
class TranscriptEditor;
class WordChipGrid;

// The dictation screen, the left (or only) column of the main window: the action bar
// on top and, below it, a scrolling page with the shortcut reminder, the microphone
// card, the readiness checklist while something is missing, the style picker, the
// status line, the text pane (editor or original text) and the notes with the
// processing details. It shows the state it is given and reports every intent as a
// signal; its own state is only whether the original text is shown, which word's
// registration form is open and whether a request for accessibility opened nothing. Main thread only.
class MainView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 660;
    static constexpr int idealWidth = 720;
    static constexpr int minimumHeight = 680;
    static constexpr int idealHeight = 800;
    static constexpr int actionBarHeight = 56;
    static constexpr int pageWidthCap = 1200;

    explicit MainView(QWidget* parent = nullptr);

    void setState(const MainViewState& state);
    const MainViewState& state() const { return state_; }
    // The model's addDictionaryEntry, used by the registration form of a word chip.
    void setAddDictionaryEntry(DictionaryEntryPopover::AddEntry addEntry);
    // Connects each suggestion card the screen shows (its "覚える" and "今回は不要").
    void setCardConnector(std::function<void(CorrectionSuggestionCard&)> connector);

    bool showsOriginal() const { return showOriginal_; }
    void setShowOriginal(bool showOriginal);
    std::optional<DictionaryDraft> dictionaryDraft() const { return dictionaryDraft_; }
    // The open registration form, if any.
    DictionaryEntryPopover* dictionarySheet() const { return sheet_; }
    // Opens the registration form for `word` as both reading and written form.
    void openDictionaryDraft(const QString& word);
    // "文字入力を許可" opened no prompt and no settings page: the readiness row says how
    // to turn the accessibility bus on, until accessibility is there.
    void showAccessibilityHowTo();

    TranscriptEditor* editor() const { return editor_; }
    MicrophoneStatusView* microphoneStatus() const { return microphone_; }
    QScrollArea* scrollArea() const { return scroll_; }
    DictationCanvasLayout* canvasLayout() const { return canvas_; }
    ParloFoldout* processingDetails() const { return details_; }

    QSize sizeHint() const override { return {idealWidth, idealHeight}; }
    QSize minimumSizeHint() const override { return {minimumWidth, minimumHeight}; }

signals:
    void recordToggled(); // the model's toggleRecording, not from a hot key
    void cancelRequested(); // cancelOperation
    void polishRequested(); // polishTypedText
    void settingsRequested(); // the window notification that opens the settings
    void sampleRequested(); // insertSampleText
    void styleChosen(parlo::PolishStyle style);
    // A hand edit of the transcript (the model keeps its correction baseline and checks
    // for a correction to learn).
    void transcriptEdited(const QString& text);
    void revertRequested(); // revertToOriginal
    void copyRequested(bool showOriginal); // copyResult
    void clearRequested(); // clearTranscript
    void translationShowRequested(); // showTranslationView
    void refreshCapabilitiesRequested();
    void prepareRequested(); // prepareRecognizer
    void accessibilityRequested(); // ask for Accessibility trust

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeActionBar();
    QWidget* makePage();
    QWidget* makeTopColumn();
    QWidget* makeShortcutPill();
    QWidget* makeMicrophoneCard();
    QWidget* makeReadinessChecklist();
    QWidget* makePolishPicker();
    QWidget* makeStatusLine();
    QWidget* makePaneHeader();
    QWidget* makeEditorPane();
    QWidget* makeBottomColumn();
    QWidget* makeProcessingDetails();

    void apply();
    void applyActionBar();
    void applyTopColumn();
    void applyTextPane();
    void applyNotes();
    void applyDetails();
    void updateCanvasMinimum();

    MainViewState state_;
    bool hasState_ = false;
    bool showOriginal_ = false;
    std::optional<DictionaryDraft> dictionaryDraft_;
    DictionaryEntryPopover::AddEntry addEntry_;
    std::function<void(CorrectionSuggestionCard&)> cardConnector_;
    QPointer<DictionaryEntryPopover> sheet_;

    // Action bar.
    ParloToolbarButton* record_ = nullptr;
    ParloToolbarButton* second_ = nullptr;
    bool secondPolishes_ = false; // the second button polishes rather than cancels
    // Page.
    QScrollArea* scroll_ = nullptr;
    DictationCanvasLayout* canvas_ = nullptr;
    StyledLabel* shortcutLabel_ = nullptr;
    StyledLabel* modeHint_ = nullptr;
    MicrophoneStatusView* microphone_ = nullptr;
    QWidget* checklist_ = nullptr;
    QPushButton* prepare_ = nullptr;
    QPushButton* checkKey_ = nullptr;
    QPushButton* allowAccessibility_ = nullptr;
    StyledLabel* accessibilityHowTo_ = nullptr;
    bool accessibilityRequestOpenedNothing_ = false;
    QPushButton* sample_ = nullptr;
    QWidget* picker_ = nullptr;
    QButtonGroup* styles_ = nullptr;
    PhaseIndicator* mark_ = nullptr;
    SelectableText* status_ = nullptr;
    QLabel* clock_ = nullptr;
    StyledLabel* paneTitle_ = nullptr;
    QPushButton* toggleOriginal_ = nullptr;
    QPushButton* revert_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* clear_ = nullptr;
    TranscriptEditor* editor_ = nullptr;
    QScrollArea* originalScroll_ = nullptr;
    SelectableText* original_ = nullptr;
    StyledLabel* aiNote_ = nullptr;
    QWidget* contextNote_ = nullptr;
    StyledLabel* contextText_ = nullptr;
    QVBoxLayout* notesLayout_ = nullptr;
    CorrectionSuggestionCard* card_ = nullptr;
    WordChipGrid* chips_ = nullptr;
    QWidget* translationLink_ = nullptr;
    ParloFoldout* details_ = nullptr;
    QPointer<StyledLabel> detailsAiNote_;
};

} // namespace parlo::ui
