/*
 * Wires the sharing section's buttons, pack list, sheets and inline removal panel to the model. An
 * action starts a draft through one of the set* methods, which dismisses any earlier sheet of that
 * kind, stores the draft and opens a sheet or panel for it. Confirming calls the matching function
 * in VocabularySharingChanges, applies the result through the model and shows its notice. The
 * model's changed signal drives modelChanged and refresh: they close the removal panel when the
 * text moves and enable controls according to the session phase. setNotice is the one place where
 * the notice line changes.
 */
#include "ui/vocabulary/VocabularySharingView.h"

#include "ui/design/BorderlessButton.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloSection.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextStyles.h"
#include "ui/shared/SheetParts.h"
#include "ui/vocabulary/PackRemovalPanel.h"
#include "ui/vocabulary/PackReplacementSheet.h"
#include "ui/vocabulary/TopicPackList.h"
#include "ui/vocabulary/VocabularyExportSheet.h"
#include "ui/vocabulary/VocabularyFiles.h"
#include "ui/vocabulary/VocabularyImportSheet.h"
#include "ui/vocabulary/VocabularyModel.h"
#include "ui/vocabulary/VocabularySharingChanges.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo::ui {

using SheetParts::dismiss;

// shownDictionary_ starts at the model's text, so the first modelChanged closes a removal panel
// only if the text really changed.
VocabularySharingView::VocabularySharingView(VocabularyModel& model, FileDialogs& dialogs, bool showPacks,
                                             QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , dialogs_(dialogs)
    , showPacks_(showPacks)
    , shownDictionary_(model.dictionary())
{
    setObjectName(QStringLiteral("vocabularySharingView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // The section builds its content lazily through makePackList and follows showPacks_ through
    // bindingTo, so packList() may find nothing.
    packSection_ = new ParloSection(QStringLiteral("公式パック"), bindingTo(showPacks_), systemFont(13, QFont::Medium),
                                    [this] { return makePackList(); }, this);
    packSection_->setObjectName(QStringLiteral("packSection"));
    column->addWidget(packSection_);

    removalSlot_ = new QWidget(this);
    auto* slot = new QVBoxLayout(removalSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    // The slot stays hidden until setRemoval puts a panel in it, so an empty slot takes no room in
    // the column.
    removalSlot_->hide();
    column->addWidget(removalSlot_);

    import_ = new QPushButton(QStringLiteral("ファイルから読み込む…"), this);
    import_->setObjectName(QStringLiteral("importButton"));
    export_ = new QPushButton(QStringLiteral("選んで書き出す…"), this);
    export_->setObjectName(QStringLiteral("exportButton"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    for (QPushButton* button : {import_, export_}) {
        // With auto-default off, neither button becomes the default button when it gets focus
        // inside a dialog.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    noticeLabel_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::secondaryText, this);
    noticeLabel_->setObjectName(QStringLiteral("sharingNotice"));
    noticeLabel_->hide();
    column->addWidget(noticeLabel_);
    undo_ = new BorderlessButton({}, this);
    undo_->setObjectName(QStringLiteral("undoButton"));
    column->addWidget(undo_, 0, Qt::AlignLeft);

    connect(import_, &QPushButton::clicked, this, &VocabularySharingView::chooseImportFile);
    connect(export_, &QPushButton::clicked, this, &VocabularySharingView::beginExport);
    connect(undo_, &QPushButton::clicked, this, &VocabularySharingView::undoLastChange);
    connect(&model_, &VocabularyModel::changed, this, &VocabularySharingView::modelChanged);
    // Runs once so the buttons, undo button and pack list match the model before the first changed
    // signal arrives.
    refresh();
    // The icon is drawn in the current palette's text colour; changeEvent repeats this call when
    // the palette changes.
    import_->setIcon(symbolIcon(Symbol::trayArrowDown, paletteColor(PaletteColor::text, *this), 13));
}

void VocabularySharingView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The existing pixmap keeps the old colour, so a palette change, such as a switch between
    // light and dark, needs the icon drawn again.
    if (event->type() == QEvent::PaletteChange)
        import_->setIcon(symbolIcon(Symbol::trayArrowDown, paletteColor(PaletteColor::text, *this), 13));
}

QWidget* VocabularySharingView::makePackList()
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 8, 0, 0);
    auto* list = new TopicPackList(model_, holder);
    layout->addWidget(list);
    // Each list built here forwards its install, enable, replace and remove requests to this
    // view's actions.
    connect(list, &TopicPackList::installRequested, this, &VocabularySharingView::beginPackInstall);
    connect(list, &TopicPackList::enableRequested, this, &VocabularySharingView::setPackEnabled);
    connect(list, &TopicPackList::replaceRequested, this, &VocabularySharingView::beginReplacement);
    connect(list, &TopicPackList::removeRequested, this, &VocabularySharingView::beginRemoval);
    return holder;
}

TopicPackList* VocabularySharingView::packList() const
{
    QWidget* content = packSection_->content();
    // Returns null while the section has no content, for example while it is collapsed.
    return content ? content->findChild<TopicPackList*>() : nullptr;
}

// ----- Import ---------------------------------------------------------------------------

void VocabularySharingView::chooseImportFile()
{
    if (model_.isBusy())
        return;
    // The dialog answers later. The QPointer lets the callback see whether this view is already
    // gone, and an empty path from a cancelled dialog does nothing.
    QPointer<VocabularySharingView> self(this);
    dialogs_.beginOpen(VocabularyFiles::importDialog(), [self](std::optional<QString> path) {
        if (self && path)
            self->readImportFile(*path);
    });
}

void VocabularySharingView::readImportFile(const QString& path)
{
    // Checked again because a session may have started while the dialog was open.
    if (model_.isBusy())
        return;
    const auto package = VocabularyFiles::readImportFile(path);
    if (!package) {
        // An unreadable file shows only the reading error and leaves any open import sheet as it
        // was.
        setNotice(package.error().message);
        return;
    }
    setImporting(VocabularyImportDraft::fromFile(*package, model_.dictionary()));
}

void VocabularySharingView::beginPackInstall(const OfficialPack& pack)
{
    if (model_.isBusy())
        return;
    setImporting(VocabularyImportDraft::installing(pack, model_.dictionary()));
}

void VocabularySharingView::applyImport(const VocabularyExchange::Preview& returned)
{
    // A preview that arrives while no import draft is open is ignored.
    if (!importing_ || model_.isBusy())
        return;
    const auto change = importChange(*importing_, returned, model_.dictionary(), model_.packs());
    if (!change)
        return; // the sheet says why and keeps its button disabled
    model_.applyDictionaryChange(change->text, change->packs, change->label);
    setNotice(change->notice);
    // The removal panel is closed here as well, because modelChanged closes it only when the text
    // changes, while this change also replaces the ledger.
    setRemoval(std::nullopt);
    setImporting(std::nullopt);
}

// ----- Packs ----------------------------------------------------------------------------

void VocabularySharingView::setPackEnabled(const OfficialPack& pack, bool on)
{
    if (model_.isBusy())
        return;
    // Switching a pack may leave the text as it was, so the removal panel is closed explicitly
    // instead of being left to modelChanged.
    model_.setPackEntryEnabled(pack.id, on);
    setRemoval(std::nullopt);
    setNotice(SharingTexts::packSwitchedNotice(pack.package.name, on));
}

void VocabularySharingView::beginReplacement(const OfficialPack& pack)
{
    if (model_.isBusy())
        return;
    auto draft = PackReplacementDraft::planning(pack, model_.dictionary(), model_.packs());
    // No draft means the pack cannot be replaced: nothing opens and the notice stays as it was.
    if (!draft)
        return;
    // A replacement sheet and the removal panel are not kept open together; setReplacing also
    // dismisses any earlier replacement sheet.
    setRemoval(std::nullopt);
    setReplacing(std::move(draft));
}

void VocabularySharingView::applyReplacement()
{
    if (!replacing_ || model_.isBusy())
        return;
    const auto change = replacementChange(*replacing_, model_.dictionary(), model_.packs());
    if (!change)
        return; // stale: the sheet says so and stays open
    model_.applyDictionaryChange(change->text, change->packs, change->label);
    setNotice(change->notice);
    setReplacing(std::nullopt);
}

void VocabularySharingView::beginRemoval(const OfficialPack& pack)
{
    if (model_.isBusy())
        return;
    auto draft = PackRemovalDraft::planning(pack, model_.dictionary(), model_.packs());
    // The old notice is cleared so the new panel is not shown below an earlier outcome.
    setNotice({});
    setRemoval(std::move(draft));
}

void VocabularySharingView::applyRemoval()
{
    if (!removal_ || model_.isBusy())
        return;
    const RemovalOutcome outcome = removalOutcome(*removal_, model_.dictionary(), model_.packs());
    // A stale plan brings only its notice; the panel closes in either case.
    if (outcome.change)
        model_.applyDictionaryChange(outcome.change->text, outcome.change->packs, outcome.change->label);
    setNotice(outcome.notice);
    setRemoval(std::nullopt);
}

// ----- Export and undo ------------------------------------------------------------------

void VocabularySharingView::beginExport()
{
    // Not guarded by isBusy here; refresh disables the export button while busy or while the
    // dictionary has no entries.
    setExporting(VocabularyExportDraft::fromDictionary(model_.dictionary()));
}

void VocabularySharingView::finishExport(qsizetype count)
{
    // The count comes from the export sheet's saved signal; for example, 5 gives
    // 選んだ5件をファイルに書き出しました。
    setNotice(SharingTexts::exportedNotice(count));
    setExporting(std::nullopt);
}

void VocabularySharingView::undoLastChange()
{
    if (model_.isBusy() || !model_.undo())
        return;
    // The label is copied before undoing, because after undoDictionaryChange the model's undo step
    // may be gone.
    const QString label = model_.undo()->label;
    if (!model_.undoDictionaryChange())
        return; // refused silently: the notice keeps its text
    setNotice(SharingTexts::undoneNotice(label));
}

// ----- Drafts ---------------------------------------------------------------------------

void VocabularySharingView::setImporting(std::optional<VocabularyImportDraft> draft)
{
    // Every set* method keeps the same order: close the old sheet, clear its pointer, store the
    // draft, then build a sheet only if a draft was given.
    dismiss(importSheet_);
    importSheet_ = nullptr;
    importing_ = std::move(draft);
    if (!importing_)
        return;
    importSheet_ = new VocabularyImportSheet(model_, *importing_, this);
    // Cancel clears the draft through this same method, which dismisses the sheet.
    connect(importSheet_, &VocabularyImportSheet::cancelRequested, this, [this] { setImporting(std::nullopt); });
    connect(importSheet_, &VocabularyImportSheet::importRequested, this, &VocabularySharingView::applyImport);
    importSheet_->show();
}

void VocabularySharingView::setExporting(std::optional<VocabularyExportDraft> draft)
{
    dismiss(exportSheet_);
    exportSheet_ = nullptr;
    exporting_ = std::move(draft);
    if (!exporting_)
        return;
    exportSheet_ = new VocabularyExportSheet(*exporting_, dialogs_, this);
    exportSheet_->setObjectName(QStringLiteral("vocabularyExportSheet"));
    // Window-modal, so the export sheet blocks input to this window while it is open.
    exportSheet_->setWindowModality(Qt::WindowModal);
    connect(exportSheet_, &VocabularyExportSheet::cancelRequested, this, [this] { setExporting(std::nullopt); });
    connect(exportSheet_, &VocabularyExportSheet::saved, this, &VocabularySharingView::finishExport);
    exportSheet_->show();
}

void VocabularySharingView::setReplacing(std::optional<PackReplacementDraft> draft)
{
    dismiss(replacementSheet_);
    replacementSheet_ = nullptr;
    replacing_ = std::move(draft);
    if (!replacing_)
        return;
    replacementSheet_ = new PackReplacementSheet(model_, *replacing_, this);
    connect(replacementSheet_, &PackReplacementSheet::cancelRequested, this, [this] { setReplacing(std::nullopt); });
    connect(replacementSheet_, &PackReplacementSheet::replaceRequested, this, &VocabularySharingView::applyReplacement);
    replacementSheet_->show();
}

void VocabularySharingView::setRemoval(std::optional<PackRemovalDraft> draft)
{
    // The sheets need no such step; the panel sits in removalSlot_'s layout, so it is detached
    // from that layout before it is dismissed.
    if (removalPanel_) {
        removalPanel_->setParent(nullptr); // out of the layout at once
        dismiss(removalPanel_);
    }
    removalPanel_ = nullptr;
    removal_ = std::move(draft);
    // The slot is visible exactly while a removal draft exists.
    removalSlot_->setVisible(removal_.has_value());
    if (!removal_)
        return;
    removalPanel_ = new PackRemovalPanel(*removal_, removalSlot_);
    removalPanel_->setObjectName(QStringLiteral("packRemovalPanel"));
    // The panel starts editable only when idle; refresh keeps this in step afterwards.
    removalPanel_->setCanEdit(!model_.isBusy());
    removalSlot_->layout()->addWidget(removalPanel_);
    removalPanel_->show();
    connect(removalPanel_, &PackRemovalPanel::cancelRequested, this, [this] { setRemoval(std::nullopt); });
    connect(removalPanel_, &PackRemovalPanel::removeRequested, this, &VocabularySharingView::applyRemoval);
}

void VocabularySharingView::setNotice(const QString& notice)
{
    notice_ = notice;
    noticeLabel_->setText(notice_);
    noticeLabel_->setVisible(!notice_.isEmpty());
    // Only a non-empty notice counts as an outcome. Clearing the line tells neither the model nor
    // the surrounding editor to drop their own outcomes.
    if (!notice_.isEmpty()) {
        model_.outcomeShown();
        emit outcomeShown();
    }
}

// ----- Following the model --------------------------------------------------------------

void VocabularySharingView::modelChanged()
{
    // Any change of the text closes the removal panel: its word list may be wrong now.
    if (model_.dictionary() != shownDictionary_) {
        shownDictionary_ = model_.dictionary();
        if (removal_)
            setRemoval(std::nullopt);
    }
    // Runs on every changed signal, including the several that one labelled change may emit.
    refresh();
}

void VocabularySharingView::refresh()
{
    const bool idle = !model_.isBusy();
    import_->setEnabled(idle);
    // Export needs both an idle session and at least one parsed entry.
    export_->setEnabled(idle && canExportDictionary(model_.dictionary()));
    const auto& undo = model_.undo();
    // The undo button is shown whenever the model holds an undo step, but it can be clicked only
    // while idle.
    undo_->setVisible(undo.has_value());
    // The label names an imported file's dictionary: its "&" is no keyboard shortcut.
    undo_->setText(undo ? mnemonicFree(SharingTexts::undoButtonTitle(undo->label)) : QString());
    undo_->setEnabled(idle);
    // The panel's editability follows the session phase, like the buttons above.
    if (removalPanel_)
        removalPanel_->setCanEdit(idle);
    if (TopicPackList* list = packList())
        list->refresh();
}

} // namespace parlo::ui
