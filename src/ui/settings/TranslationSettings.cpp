/*
 * Builds the translation settings group. It holds a shortcut picker, a recorder row inserted under
 * it while the custom shortcut is chosen, an optional model section, the history toggle, and a
 * history-clear button behind a confirmation. Every model signal leads to refresh, which re-reads
 * all values and enables editing only while the voice phase is idle.
 */
#include "ui/settings/TranslationSettings.h"

#include "session/AppModel.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/ParloRow.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsPageRules.h"
#include "ui/settings/ShortcutRecorderRow.h"
#include "ui/shared/ViewTexts.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

TranslationSettings::TranslationSettings(AppModel& model, ShortcutCaptures& captures,
                                         std::function<QWidget*()> modelSection, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , captures_(captures)
{
    auto* column = settingsColumn(this, 0);

    shortcut_ = settingsPicker(u"翻訳キー"_s, 230, this);
    shortcut_->setObjectName(u"translateShortcutPicker"_s);
    addChoices(*shortcut_, allTranslateShortcuts, translateShortcutChoiceLabel);
    connect(shortcut_, &QComboBox::activated, this, [this](int index) {
        // The choice is written only while idle. The refresh that follows puts the picker back to
        // the stored value when the write was skipped.
        if (model_.phase.get() == VoicePhase::idle)
            model_.translateShortcut.set(TranslateShortcut(shortcut_->itemData(index).toInt()));
        refresh();
    });
    // The picker row is index 0 of the column, so the recorder row inserted at index 1 sits
    // directly below it.
    shortcutRow_ = new ParloRow(u"翻訳キー"_s, {}, shortcut_, this);
    column->addWidget(shortcutRow_);
    // The recorder row goes here (index 1) while the custom shortcut is chosen.
    column->addWidget(captionText(u"英文を選択して押すと翻訳します。"_s, this));

    auto* history = new QWidget(this);
    auto* historyColumn = settingsColumn(history, 12);
    historyColumn->setContentsMargins(0, 12, 0, 0);
    history->setFont(systemFont(13));
    // An empty factory leaves modelSection_ null, and refresh skips it.
    if (modelSection) {
        modelSection_ = modelSection();
        modelSection_->setObjectName(u"translationModelSection"_s);
        historyColumn->addWidget(modelSection_);
    }
    history_ = modelToggle(u"翻訳履歴を保存"_s, u"keepsTranslationHistoryToggle"_s, model_.keepsTranslationHistory,
                           history);
    historyColumn->addWidget(history_);
    historyColumn->addWidget(captionText(
        ViewTexts::translationHistoryKept, history));
    historyColumn->addWidget(captionText(u"オフにしても、保存済みの履歴は消去するまで残ります。"_s, history));
    clear_ = new QPushButton(u"保存した翻訳の履歴を消去…"_s, history);
    clear_->setObjectName(u"clearHistoryButton"_s);
    connect(clear_, &QPushButton::clicked, this, &TranslationSettings::confirmHistoryClear);
    historyColumn->addWidget(clear_, 0, Qt::AlignLeft);
    notice_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::warning, history);
    notice_->setObjectName(u"historyClearNotice"_s);
    notice_->hide();
    historyColumn->addWidget(notice_);
    column->addWidget(history);

    // Session, settings and translation changes all lead to the same full refresh, so any of them
    // can change idleness, the shortcut or the history state.
    connect(&model, &AppModel::sessionChanged, this, &TranslationSettings::refresh);
    connect(&model, &AppModel::settingsChanged, this, &TranslationSettings::refresh);
    connect(&model, &AppModel::translationChanged, this, &TranslationSettings::refresh);
    refresh();
}

void TranslationSettings::refresh()
{
    const bool idle = model_.phase.get() == VoicePhase::idle;
    showChoice(*shortcut_, model_.translateShortcut.get());
    shortcut_->setEnabled(idle);
    refreshRecorder(model_.translateShortcut.get() == TranslateShortcut::custom, idle);
    if (modelSection_)
        modelSection_->setEnabled(idle);
    history_->setChecked(model_.keepsTranslationHistory.get());
    // Nothing to clear: nothing to offer (a file kept while keeping is off still counts).
    clear_->setEnabled(model_.hasSavedTranslationHistory());
}

void TranslationSettings::refreshRecorder(bool custom, bool idle)
{
    // layout() is the column made by settingsColumn in the constructor. The factory runs only when
    // the row must appear and binds it to the model's stored translate combination.
    showRecorderRow(recorder_, custom, idle, *static_cast<QVBoxLayout*>(layout()), 1, [this] {
        auto* row = new ShortcutRecorderRow(u"翻訳キー"_s, bindingTo(model_.translateCombo), captures_, this);
        row->setObjectName(u"translateKeyRecorder"_s);
        return row;
    });
    // Besides its buttons, the whole row is disabled while not idle.
    if (recorder_)
        recorder_->setEnabled(idle);
}

void TranslationSettings::confirmHistoryClear()
{
    // Only one confirmation at a time. confirmation_ is a QPointer, and the box deletes itself on
    // close (WA_DeleteOnClose), so it reads null again afterwards and a later click can open a new
    // box.
    if (confirmation_)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, u"保存した翻訳の履歴をすべて消去しますか？"_s,
                                u"保存した翻訳の履歴をすべて消去しますか？"_s, QMessageBox::NoButton, this);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(ViewTexts::translationHistoryErase);
    QPushButton* erase = box->addButton(u"消去"_s, QMessageBox::DestructiveRole);
    box->addButton(u"キャンセル"_s, QMessageBox::RejectRole);
    // open() doesn't block; the answer arrives through buttonClicked while the box is modal to
    // this window only.
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The erase button is captured so that only the destructive button clears; Cancel falls
    // through.
    connect(box, &QMessageBox::buttonClicked, this, [this, erase](QAbstractButton* button) {
        if (button == erase)
            clearHistory();
    });
    confirmation_ = box;
    box->open();
}

void TranslationSettings::clearHistory()
{
    // Unlike a missing file, a file that stays behind is worth saying: the user asked for
    // it to be gone.
    const auto cleared = model_.clearTranslationHistory();
    // A failure shows its message. A success hides the notice and empties it, so an earlier
    // failure doesn't linger.
    notice_->setVisible(!cleared);
    notice_->setText(cleared ? QString() : cleared.error().message);
    // refresh updates the clear button, which stays enabled only while saved history still exists.
    refresh();
}

} // namespace parlo::ui
