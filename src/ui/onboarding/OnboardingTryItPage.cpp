/*
 * Builds the guide's last page, where a recording or a sample text can be tried inside the guide
 * and the transcript is shown. The constructor lays out the recording-key summary, an optional
 * Wayland note, the record, sample and clear buttons, a phase row, the result box and the prepare
 * button. Each button is wired straight to a model call. Texts and visibility are left empty at
 * build time and set only by refresh, which copies a TryItPresentation and a few state fields onto
 * the widgets.
 */
#include "ui/design/DesignMetrics.h"
#include "ui/design/FilledBox.h"
#include "ui/design/ParloCard.h"
#include "ui/design/PhaseIndicator.h"
#include "ui/design/SelectableText.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextStyles.h"
#include "ui/onboarding/OnboardingPages.h"
#include "ui/onboarding/OnboardingPresentation.h"
#include "ui/shared/ViewTexts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

OnboardingTryItPage::OnboardingTryItPage(OnboardingModel& model, platform::DesktopSessionKind session, QWidget* parent)
    : OnboardingPage(parent)
    , model_(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The recording-key summary's ground: a faint accent in a rounded rectangle.
    summary_ = new FilledBox(PaletteColor::accent, 0.055, 8, false, this);
    auto* summary = new QHBoxLayout(summary_);
    summary->setContentsMargins(12, 8, 12, 8);
    summary->setSpacing(8);
    const QFont small = TextStyles::subheadline();
    summary->addWidget(new SymbolView(Symbol::keyboard, 14, PaletteColor::accent, summary_));
    summary->addWidget(new StyledLabel(u"録音キー"_s, small, PaletteColor::secondaryText, summary_));
    shortcut_ = new StyledLabel({}, monospaced(systemFont(13, QFont::DemiBold)), PaletteColor::text, summary_);
    summary->addWidget(shortcut_);
    summary->addWidget(new StyledLabel(u"・"_s, small, PaletteColor::secondaryText, summary_));
    hint_ = new StyledLabel({}, small, PaletteColor::secondaryText, summary_);
    // One line: a hint too long for the page is cut, never wrapped.
    hint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summary->addWidget(hint_, 1);
    column->addWidget(summary_);

    column->addWidget(wrappingLabel(
        u"ほかのアプリの入力欄で録音キーを押して話すと、その入力欄に文章が入ります。ここでは、Parlo の中で試せます。"_s,
        TextStyles::body(), PaletteColor::text, this));
    if (session == platform::DesktopSessionKind::wayland) {
        waylandNote_ = wrappingLabel(ViewTexts::waylandSessionNote, TextStyles::caption(), PaletteColor::warning, this);
        waylandNote_->setObjectName(u"waylandNote"_s);
        column->addWidget(waylandNote_);
    }

    auto* controls = new QHBoxLayout;
    controls->setSpacing(10);
    // Created without a title; refresh gives it its title, icon and enabled state from the phase.
    record_ = new QPushButton({}, this);
    sample_ = new QPushButton(u"例文で試す"_s, this);
    // Escaped so the tooltip is taken as plain text rather than as rich text.
    sample_->setToolTip(u"マイクを使わずに、例文を整えて試します。"_s.toHtmlEscaped());
    clear_ = new QPushButton(u"消去"_s, this);
    controls->addWidget(record_);
    controls->addWidget(sample_);
    controls->addWidget(clear_);
    controls->addStretch(1);
    column->addLayout(controls);
    // Empty at build time; refresh fills it and shows it only when the presentation carries a
    // sample note.
    sampleNote_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::secondaryText, this);
    sampleNote_->setObjectName(u"sampleNote"_s);
    column->addWidget(sampleNote_);
    // Recording is toggled on the model; the button's new look comes back through refresh once the
    // model changes.
    connect(record_, &QPushButton::clicked, this, [this] { model_.toggleRecording(); });
    connect(sample_, &QPushButton::clicked, this, &OnboardingTryItPage::trySample);
    connect(clear_, &QPushButton::clicked, this, [this] { model_.clearTranscript(); });

    auto* statusRow = new QWidget(this);
    auto* statusLine = new QHBoxLayout(statusRow);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(8);
    indicator_ = new PhaseIndicator(statusRow);
    statusLine->addWidget(indicator_, 0, Qt::AlignTop);
    // status_'s parent is statusRow, and refresh also puts the status text on that row's
    // accessible name.
    status_ = wrappingLabel({}, small, PaletteColor::text, statusRow);
    statusLine->addWidget(status_, 1);
    column->addWidget(statusRow);

    auto* box = new ParloCard(this);
    box->setCornerRadius(8);
    box->contentLayout()->setContentsMargins(10, 10, 10, 10);
    box->setMinimumHeight(64);
    result_ = new SelectableText(systemFont(15), 0, PaletteColor::secondaryText, box);
    result_->textView()->setAccessibleName(u"試した結果"_s);
    box->addWidget(result_);
    column->addWidget(box);

    prepare_ = new QPushButton(u"音声入力を準備"_s, this);
    connect(prepare_, &QPushButton::clicked, this, [this] { model_.prepareRecognizer(); });
    column->addWidget(prepare_, 0, Qt::AlignLeft);

    downloadNote_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::secondaryText, this);
    column->addWidget(downloadNote_);
    column->addWidget(wrappingLabel(
        u"録音キー（「ショートカット」）や音声認識モデルは、「設定・単語辞書」の「音声入力」で変えられます。この案内は、設定の「アプリ・権限」にある「初回の案内をもう一度」から開けます。"_s,
        TextStyles::caption(), PaletteColor::secondaryText, this));

    // No download size is known here, so the download note stays hidden until the guide refreshes
    // the page with its own value.
    refresh(model.state(), std::nullopt);
}

void OnboardingTryItPage::refresh(const OnboardingModelState& state, const std::optional<QString>& pendingDownload)
{
    const TryItPresentation shown = presentTryIt(state, pendingDownload);

    shortcut_->setText(state.shortcutLabel);
    hint_->setText(state.recordingModeHint);
    // The summary is read as one phrase: the fixed prefix, the shortcut label and the hint, joined
    // by spaces.
    summary_->setAccessibleName(u"録音キー "_s + state.shortcutLabel + u' ' + state.recordingModeHint);

    record_->setText(shown.recordTitle);
    // The icon colour is taken from the current palette, so a later palette change shows on the
    // icon only after the next refresh.
    record_->setIcon(symbolIcon(shown.recordSymbol, palette().color(QPalette::ButtonText)));
    record_->setEnabled(shown.recordEnabled);
    sample_->setEnabled(shown.sampleEnabled);
    sampleNote_->setVisible(shown.sampleNote.has_value());
    // value_or empties the text when there is no note, so a stale note never lingers while hidden.
    sampleNote_->setText(shown.sampleNote.value_or(QString()));
    clear_->setVisible(shown.showsClear);
    clear_->setEnabled(shown.clearEnabled);

    indicator_->setPhase(state.phase);
    status_->setText(state.status);
    status_->parentWidget()->setAccessibleName(state.status);

    result_->setText(shown.result);
    // The placeholder is drawn in the secondary colour and a real transcript in the main text
    // colour.
    result_->setColor(shown.resultIsPlaceholder ? PaletteColor::secondaryText : PaletteColor::text);

    prepare_->setVisible(shown.showsPrepare);
    downloadNote_->setVisible(shown.downloadNote.has_value());
    downloadNote_->setText(shown.downloadNote.value_or(QString()));
}

void OnboardingTryItPage::trySample()
{
    model_.insertSampleText();
    // The style is read at click time, after the insert. With verbatim, the sample stays exactly
    // as inserted.
    if (samplePolishes(model_.state().style))
        model_.polishTypedText();
}

} // namespace parlo::ui
