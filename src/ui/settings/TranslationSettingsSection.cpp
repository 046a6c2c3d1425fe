/*
 * Builds the translation model section: the voice-start switch, the glossary editor, the model
 * status line, the try and prepare buttons, a caption and a folding usage guide. Edits write to
 * TranslationSettingsModel only when they differ from its value. The model's changed signal leads
 * to refresh, which re-reads everything and disables the controls when translation is unsupported.
 * The prepare button runs the injected Prepare coroutine under TranslationModelPreparation's
 * state. Showing the section starts a status refresh and hiding it cancels that refresh; the
 * destructor cancels both coroutines.
 */
#include "ui/settings/TranslationSettingsSection.h"

#include "platform/translation/TranslationFramework.h"
#include "translation/LocalTranslator.h"
#include "translation/TranslationStatusTexts.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloCard.h"
#include "ui/design/ParloFoldout.h"
#include "ui/design/StyledLabel.h"
#include "ui/settings/SettingsControls.h"
#include "ui/shared/ViewTexts.h"
#include "ui/translation/TranslationViewModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

QWidget* usageGuideContent()
{
    // Created without a parent; the caller that receives it takes ownership.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    // Each paragraph becomes its own wrapping caption in the guide's column.
    for (const QString& text : {
             QStringLiteral("英文をドラッグし、録音キーで「翻訳して」と話すか、翻訳キーを押します。"
                            "最大60,000文字まで、長い文章は段落ごとに翻訳します。"
                            "一部のアプリでは選択した文字を取得できません。"
                            "その時は翻訳の表示で、コピーした英文を「クリップボードの英文を翻訳」で翻訳するか、"
                            "上にある「翻訳する英文」の欄に貼り付けて「翻訳する」を押します。"),
             QStringLiteral("登録した用語は、翻訳前に英文の該当語を日本語へ置き換えます。"
                            "人名・社名・製品名の表記を指定できます。"
                            "単語の一部には適用されません（Sorano は Soranos には適用されません）。"),
         })
        column->addWidget(wrappingLabel(text, TextStyle::caption(), PaletteColor::secondaryText, content));
    return content;
}

} // namespace

TranslationSettingsSection::TranslationSettingsSection(TranslationSettingsModel& model, Prepare prepare,
                                                       QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , prepareModels_(std::move(prepare))
{
    setObjectName(QStringLiteral("translationSettingsSection"));
    auto* column = settingsColumn(this, 12);

    switch_ = new QCheckBox(QStringLiteral("声で翻訳を始める"), this);
    switch_->setObjectName(QStringLiteral("selectionTranslationSwitch"));
    column->addWidget(switch_);
    column->addWidget(wrappingLabel(QStringLiteral("英文を選択して、録音キーで「翻訳して」と話します。元の英文は変更しません。"),
                                    TextStyle::caption(), PaletteColor::secondaryText, this));
    column->addWidget(new StyledLabel(QStringLiteral("翻訳の用語"), systemFont(13, QFont::Medium), PaletteColor::text, this));

    auto* outline = new ParloCard(this);
    outline->setCornerRadius(6);
    // The editor sits inside a 1-pixel inset, so its limits are 2 less. Example: minimum 72 gives
    // an editor of 70 plus 1 above and 1 below, so the outline measures 72.
    outline->contentLayout()->setContentsMargins(1, 1, 1, 1);
    glossary_ = new QPlainTextEdit(outline);
    glossary_->setObjectName(QStringLiteral("translationGlossaryEditor"));
    glossary_->setAccessibleName(QStringLiteral("翻訳の用語"));
    glossary_->setFont(systemFont(13));
    glossary_->setFrameShape(QFrame::NoFrame);
    // Without autofill the card's background shows through the editor.
    glossary_->viewport()->setAutoFillBackground(false);
    glossary_->setMinimumHeight(GlossaryEditorHeight::minimum - 2);
    glossary_->setMaximumHeight(GlossaryEditorHeight::maximum - 2);
    outline->addWidget(glossary_);
    column->addWidget(outline);
    column->addWidget(wrappingLabel(QStringLiteral("1行に1組、英語=日本語で登録します。例：Sorano=空野"), TextStyle::caption(),
                                    PaletteColor::secondaryText, this));

    status_ = wrappingLabel({}, systemFont(12), PaletteColor::secondaryText, this);
    status_->setObjectName(QStringLiteral("translationModelStatus"));
    column->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    try_ = new QPushButton(QStringLiteral("翻訳を試す"), this);
    try_->setObjectName(QStringLiteral("tryTranslation"));
    buttons->addWidget(try_);
    prepare_ = new QPushButton(this);
    prepare_->setObjectName(QStringLiteral("prepareTranslationModel"));
    buttons->addWidget(prepare_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    whereCaption_ =
        wrappingLabel(ViewTexts::translationOnThisComputer, TextStyle::caption(), PaletteColor::secondaryText, this);
    whereCaption_->setObjectName(QStringLiteral("translationWhereCaption"));
    column->addWidget(whereCaption_);

    guide_ = new ParloFoldout(QStringLiteral("翻訳・用語の使い方"), systemFont(13, QFont::Medium), usageGuideContent, this);
    guide_->setObjectName(QStringLiteral("translationUsageGuide"));
    column->addWidget(guide_);

    // Only the user's click writes: the switch shows off, without writing, where nothing
    // can be translated.
    connect(switch_, &QCheckBox::clicked, this, [this](bool on) {
        if (on != model_.selectionTranslationEnabled())
            model_.setSelectionTranslationEnabled(on);
    });
    connect(glossary_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = glossary_->toPlainText();
        // refresh's setPlainText also emits textChanged. The equality check keeps that echo from
        // writing the same text back.
        if (text != model_.translationGlossary())
            model_.setTranslationGlossary(text);
    });
    connect(try_, &QPushButton::clicked, this, [this] { model_.insertTranslationSample(); });
    connect(prepare_, &QPushButton::clicked, this, &TranslationSettingsSection::prepareModel);
    // All model changes, including those this section writes, come back through refresh.
    connect(&model_, &TranslationSettingsModel::changed, this, &TranslationSettingsSection::refresh);
    refresh();
}

TranslationSettingsSection::~TranslationSettingsSection()
{
    statusRefresh_.cancel();
    preparationRun_.cancel();
}

void TranslationSettingsSection::refresh()
{
    // Rewriting the editor would move the caret: only a change from elsewhere is shown.
    const QString glossary = model_.translationGlossary();
    if (glossary != glossary_->toPlainText())
        glossary_->setPlainText(glossary);
    status_->setText(model_.translationModelStatus());
    prepare_->setText(preparation_.buttonTitle());
    // Without a translation engine there is nothing to try, to fetch or to start by voice:
    // the status line says so, and the caption's promise to fetch models goes. The stored
    // choice of the switch stays for a computer that can translate.
    const bool unavailable = isUnavailable();
    const QString reason =
        unavailable ? TranslationStatusTexts::modelStatus(TranslationAvailability::unsupported) : QString();
    // setChecked emits no clicked signal, so showing the switch as off when unavailable never
    // writes the stored choice.
    switch_->setChecked(model_.selectionTranslationEnabled() && !unavailable);
    switch_->setEnabled(!unavailable);
    // The prepare button needs both an idle preparation state and an available engine.
    prepare_->setEnabled(preparation_.buttonEnabled() && !unavailable);
    try_->setEnabled(!unavailable);
    // The same reason goes on all three controls; it is empty when translation is available.
    for (QWidget* control : std::initializer_list<QWidget*>{switch_, prepare_, try_})
        control->setToolTip(plainToolTip(reason));
    whereCaption_->setVisible(!unavailable);
}

bool TranslationSettingsSection::isUnavailable() const
{
    return model_.translationAvailability() == TranslationAvailability::unsupported;
}

void TranslationSettingsSection::prepareModel()
{
    // press() is evaluated last, so a missing Prepare function or an unsupported engine returns
    // before preparing_ is set. A press while a preparation runs yields none.
    if (!prepareModels_ || isUnavailable() || preparation_.press() == TranslationModelPreparation::Step::none)
        return;
    // Shows the preparing title and disables the button before the coroutine awaits.
    refresh();
    // Whether the configuration is new or renewed, the engine prepares the pair afresh.
    preparationRun_ = core::spawn([self = QPointer(this), prepare = prepareModels_](core::CancelToken token)
                                      -> QCoro::Task<void> {
        const core::Expected<void> prepared = co_await prepare(token);
        // The destructor cancels the run. After that, and on cancellation generally, the coroutine
        // touches nothing of the section.
        if (!self || token.isCancelled())
            co_return;
        if (prepared) {
            // The status re-read is awaited too, so self is checked again before the section is
            // used.
            co_await self->model_.refreshTranslationModelStatus();
            if (!self)
                co_return;
        } else {
            // Both outcomes then clear the preparing state and refresh, which restores the button.
            self->model_.reportTranslationPreparationFailed();
        }
        self->preparation_.finish();
        self->refresh();
    });
}

void TranslationSettingsSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each show starts a new status refresh and cancels any earlier one.
    statusRefresh_.cancel();
    // Only a QPointer to the model is kept, so the coroutine never dereferences a destroyed model
    // or section.
    statusRefresh_ = core::spawn([model = QPointer<TranslationSettingsModel>(&model_)](core::CancelToken token)
                                     -> QCoro::Task<void> {
        if (model && !token.isCancelled())
            co_await model->refreshTranslationModelStatus();
    });
}

void TranslationSettingsSection::hideEvent(QHideEvent* event)
{
    // A hidden section stops its pending status refresh.
    statusRefresh_.cancel();
    QWidget::hideEvent(event);
}

// The returned function holds a shared_ptr copy, which keeps the framework alive for as long as
// the function exists. Each call prepares with LocalTranslator's configuration and the caller's
// cancel token.
TranslationSettingsSection::Prepare frameworkPreparation(std::shared_ptr<platform::TranslationFramework> framework)
{
    return [framework](core::CancelToken token) -> QCoro::Task<core::Expected<void>> {
        co_return co_await framework->prepare(LocalTranslator::translationConfiguration(), token);
    };
}

} // namespace parlo::ui
