/*
 * Builds the writing settings column and keeps it in step with AppModel: the on-device AI switch
 * with its explanation and caution, the context mode picker, an optional window-reading block, and
 * the writing preferences editor. The constructor wires each control to a model setter and
 * connects the model's session, settings and capabilities signals to refresh. refresh reads the
 * model again, decides what each control shows, and creates or deletes the window block as the
 * context mode requires. The block's member pointers are valid only while the block exists.
 * Screen-reading requests go through requestScreenReading, which acts only while idle.
 */
#include "ui/settings/WritingSettings.h"

#include "session/AppModel.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/FilledBox.h"
#include "ui/design/HairlineDivider.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloFoldout.h"
#include "ui/design/ParloRow.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextStyles.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsPageRules.h"
#include "ui/shared/ViewTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

namespace {

// Fixed height of the preferences field; longer text scrolls inside the editor.
constexpr int instructionsHeight = 76;

// The writing preferences text, drawn on the rounded field that holds it (no style
// sheet: one would fix the colours of the look it was set in).
class InstructionsEditor : public QPlainTextEdit {
public:
    explicit InstructionsEditor(QWidget* parent)
        : QPlainTextEdit(parent)
    {
        setFont(systemFont(13));
        setAccessibleName(u"文章の好み"_s);
        setFrameShape(QFrame::NoFrame);
        // A small document margin keeps the text away from the field's rounded edge.
        document()->setDocumentMargin(6);
        // A transparent base and no viewport fill let the field behind show through, so the editor
        // takes the field's colours in any look.
        QPalette clear = palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        setPalette(clear);
        viewport()->setAutoFillBackground(false);
    }
};

// The rounded field with a hairline border around the editor.
FilledBox* instructionsField(QPlainTextEdit* editor, QWidget* parent)
{
    auto* field = new FilledBox(PaletteColor::canvas, 1.0, 7, true, parent);
    field->setFixedHeight(instructionsHeight);
    auto* layout = new QVBoxLayout(field);
    // One-pixel margins leave room for the field's border around the editor.
    layout->setContentsMargins(1, 1, 1, 1);
    editor->setParent(field);
    layout->addWidget(editor);
    return field;
}

} // namespace

WritingSettings::WritingSettings(AppModel& model, std::function<void()> requestScreenReading, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , requestScreen_(std::move(requestScreenReading))
{
    auto* column = settingsColumn(this, 12);

    availability_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::accent, this);
    availability_->setObjectName(u"aiAvailability"_s);
    column->addWidget(availability_);
    aiToggle_ = settingsToggle(ViewTexts::aiToggle, this);
    aiToggle_->setObjectName(u"cleanStyleUsesAIToggle"_s);
    // clicked is emitted only for the user's clicks. Outside idle the choice is not stored, and
    // refresh then puts the switch back to the shown state.
    connect(aiToggle_, &QCheckBox::clicked, this, [this](bool on) {
        if (model_.phase.get() == VoicePhase::idle)
            model_.cleanStyleUsesAI.set(on);
        refresh();
    });
    column->addWidget(aiToggle_);
    explanation_ = captionText({}, this);
    explanation_->setObjectName(u"cleanStyleExplanation"_s);
    column->addWidget(explanation_);
    caution_ = wrappingLabel(aiCautionText, TextStyles::caption(), PaletteColor::warning, this);
    caution_->setObjectName(u"aiCaution"_s);
    column->addWidget(caution_);
    column->addWidget(new HairlineDivider(Qt::Horizontal, this));

    context_ = settingsPicker(u"文脈の参照"_s, 220, this);
    context_->setObjectName(u"contextModePicker"_s);
    addChoices(*context_, allVoiceContextModes, contextModeChoiceLabel);
    connect(context_, &QComboBox::activated, this,
            [this](int index) { model_.contextMode.set(VoiceContextMode(context_->itemData(index).toInt())); });
    column->addWidget(new ParloRow(u"文脈の参照"_s, {}, context_, this));
    contextExplanation_ = captionText({}, this);
    contextExplanation_->setObjectName(u"contextExplanation"_s);
    column->addWidget(contextExplanation_);
    // The window block goes here (index 7) while the window mode is chosen.

    column->addWidget(new StyledLabel(u"文章の好み"_s, systemFont(13, QFont::Medium), PaletteColor::text, this));
    instructions_ = new InstructionsEditor(this);
    instructions_->setObjectName(u"customInstructionsEditor"_s);
    // The editor starts from the stored text; later model changes reach it through refresh.
    instructions_->setPlainText(model.customInstructions.get());
    // textChanged also fires when refresh calls setPlainText. The comparison stops the same text
    // from being written back to the model.
    connect(instructions_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = typedText(*instructions_->document());
        if (text != model_.customInstructions.get())
            model_.customInstructions.set(text);
    });
    column->addWidget(instructionsField(instructions_, this));
    column->addWidget(captionText(
        u"例：です・ます調。英語の製品名は英語表記。先頭300文字を使います。事実の追加や、原文への質問に答える指示は扱いません。"_s,
        this));

    connect(&model, &AppModel::sessionChanged, this, &WritingSettings::refresh);
    connect(&model, &AppModel::settingsChanged, this, &WritingSettings::refresh);
    connect(&model, &AppModel::capabilitiesChanged, this, &WritingSettings::refresh);
    refresh();
}

QWidget* WritingSettings::makeWindowBlock()
{
    auto* block = new QWidget(this);
    block->setObjectName(u"windowBlock"_s);
    auto* column = settingsColumn(block, 12);
    column->addWidget(captionText(ViewTexts::windowContext, block));

    auto* permission = new QWidget(block);
    auto* row = new QHBoxLayout(permission);
    row->setContentsMargins(0, 0, 0, 0);
    screenSymbol_ = new SymbolView(Symbol::exclamationCircle, 12, PaletteColor::warning, permission);
    screenLabel_ = new StyledLabel({}, TextStyles::caption(), PaletteColor::warning, permission);
    screenLabel_->setObjectName(u"screenReadingState"_s);
    request_ = new QPushButton(u"読み取りを許可"_s, permission);
    request_->setObjectName(u"requestScreenReadingButton"_s);
    // The click goes through requestScreenReading, which checks the phase and whether a callback
    // was given.
    connect(request_, &QPushButton::clicked, this, &WritingSettings::requestScreenReading);
    refresh_ = new QPushButton(u"更新"_s, permission);
    refresh_->setObjectName(u"refreshScreenReadingButton"_s);
    // Asks the model to read the permissions again; the line updates through refresh when the
    // model reports capabilitiesChanged.
    connect(refresh_, &QPushButton::clicked, this, [this] { model_.refreshCapabilities(); });
    row->addWidget(screenSymbol_);
    row->addWidget(screenLabel_);
    row->addStretch(1);
    row->addWidget(request_);
    row->addWidget(refresh_);
    column->addWidget(permission);

    permissionExplanation_ = captionText(ViewTexts::screenReadingHowTo, block);
    permissionExplanation_->setObjectName(u"screenReadingExplanation"_s);
    column->addWidget(permissionExplanation_);

    glow_ = settingsPicker(u"画面を見ている印"_s, 230, block);
    glow_->setObjectName(u"screenGlowPicker"_s);
    addChoices(*glow_, allScreenGlowModes, [](ScreenGlowMode mode) { return settingsLabel(mode); });
    // Same pattern as the AI switch: the choice is stored only while idle, and refresh shows what
    // the model holds.
    connect(glow_, &QComboBox::activated, this, [this](int index) {
        if (model_.phase.get() == VoicePhase::idle)
            model_.screenGlow.set(ScreenGlowMode(glow_->itemData(index).toInt()));
        refresh();
    });
    column->addWidget(new ParloRow(u"画面を見ている印"_s, {}, glow_, block));

    windowHelp_ = new ParloFoldout(u"画面参照の使い方"_s, systemFont(13, QFont::Medium), [] {
        auto* content = new QWidget;
        settingsColumn(content, 0)->setContentsMargins(0, 8, 0, 0);
        content->layout()->addWidget(captionText(
            u"ショートカット録音の開始時に読み取ります。窓の縁は開始時に約1.5秒光り、画面の縁は録音中に脈打ちます。画面共有中に印を見せたくない時は「出さない」を選んでください。"_s,
            content));
        return content;
    }, block);
    windowHelp_->setObjectName(u"windowReadingHelp"_s);
    column->addWidget(windowHelp_);
    return block;
}

void WritingSettings::refresh()
{
    const bool idle = model_.phase.get() == VoicePhase::idle;
    availability_->setText(model_.aiAvailability.get());
    availability_->setColor(model_.aiAvailable.get() ? PaletteColor::accent : PaletteColor::warning);
    // Without the on-device AI the clean style is only punctuated, whatever is stored:
    // the switch shows that (the stored choice waits for the AI) and the caution goes.
    const bool aiAvailable = model_.aiAvailable.get();
    const GatedToggle ai = presentAIToggle(model_.cleanStyleUsesAI.get(), aiAvailable, idle);
    aiToggle_->setChecked(ai.shown);
    aiToggle_->setEnabled(ai.enabled);
    aiToggle_->setText(aiToggleLabel(aiAvailable));
    // The tooltip appears only while the AI is unavailable and repeats the availability text as
    // the reason.
    aiToggle_->setToolTip(aiAvailable ? QString() : plainToolTip(model_.aiAvailability.get()));
    explanation_->setText(cleanStyleExplanation(ai.shown));
    // The caution shows only when the AI is available and the current style uses it.
    caution_->setVisible(aiAvailable && model_.styleUsesAI(model_.style.get()));

    const VoiceContextMode mode = model_.contextMode.get();
    showChoice(*context_, mode);
    const ContextBlock block = contextBlock(mode);
    contextExplanation_->setVisible(block.explanation.has_value());
    contextExplanation_->setText(block.explanation.value_or(QString()));
    // A block is created when the mode needs one and none exists, and deleted when the mode no
    // longer needs it. In the other two cases the existing block is kept as it is.
    if (block.showsWindowBlock && !windowBlock_) {
        // Built afresh each time the window mode is chosen: its help starts closed.
        auto* column = static_cast<QVBoxLayout*>(layout());
        windowBlock_ = makeWindowBlock();
        // Inserted just after the context explanation, so the block sits between that explanation
        // and the preferences heading.
        column->insertWidget(column->indexOf(contextExplanation_) + 1, windowBlock_);
    } else if (!block.showsWindowBlock && windowBlock_) {
        // Deleting the block destroys its child widgets, so every pointer into it is set back to
        // null. Later code uses those pointers only while windowBlock_ is non-null.
        delete windowBlock_;
        windowBlock_ = nullptr;
        screenSymbol_ = nullptr;
        screenLabel_ = nullptr;
        request_ = refresh_ = nullptr;
        permissionExplanation_ = nullptr;
        glow_ = nullptr;
        windowHelp_ = nullptr;
    }
    if (windowBlock_) {
        // Passes whether a request callback exists, so the line can leave out the request when no
        // request can be made.
        const ScreenReadingLine line = presentScreenReadingLine(model_.screenPermission.get(), bool(requestScreen_));
        screenSymbol_->setSymbol(line.symbol, line.color);
        screenLabel_->setText(line.text);
        screenLabel_->setColor(line.color);
        request_->setVisible(line.showsRequest);
        permissionExplanation_->setVisible(line.showsExplanation);
        showChoice(*glow_, model_.screenGlow.get());
        glow_->setEnabled(idle);
    }

    // Compared first, so an unchanged text does not replace the document and its cursor while the
    // user types. setPlainText here emits textChanged, which the handler ignores because the texts
    // then match.
    if (typedText(*instructions_->document()) != model_.customInstructions.get())
        instructions_->setPlainText(model_.customInstructions.get());
}

void WritingSettings::requestScreenReading()
{
    // Does nothing outside idle or without a callback. After the request the model reads its
    // capabilities again, so the permission line can follow.
    if (model_.phase.get() != VoicePhase::idle || !requestScreen_)
        return;
    requestScreen_();
    model_.refreshCapabilities();
}

} // namespace parlo::ui
