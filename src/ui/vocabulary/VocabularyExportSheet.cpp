/*
 * Shows a checkable list of the draft's entries beside a name field and saves the ticked entries
 * as an exchange file. Each tick is mirrored into `selected_` by entry position. After every
 * change, `refresh` recomputes the count label and whether save is enabled. `save` first encodes
 * the file and then opens the save dialog through `FileDialogs::beginSave` with the bytes
 * captured. The sheet stays marked as saving until the callback runs `finishSave`, which writes to
 * the chosen path and then either emits `saved` or shows a problem.
 */
#include "ui/vocabulary/VocabularyExportSheet.h"

#include "ui/design/ParloToolbarButton.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/shared/FileDialogs.h"
#include "ui/vocabulary/EntryListDelegate.h"
#include "ui/vocabulary/VocabularyExportLogic.h"
#include "ui/vocabulary/VocabularyFiles.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

constexpr int sheetWidth = 490;
constexpr int listHeight = 290;
// Each item stores its index into `draft_.entries` under this role, so a tick maps back to its
// entry.
constexpr int positionRole = Qt::UserRole;

} // namespace

VocabularyExportSheet::VocabularyExportSheet(VocabularyExportDraft draft, FileDialogs& dialogs, QWidget* parent)
    : QDialog(parent)
    , draft_(std::move(draft))
    , dialogs_(dialogs)
    , content_(new QWidget(this))
    , name_(new QLineEdit(QStringLiteral("マイ辞書"), content_))
    , list_(new QListWidget(content_))
    , selectAll_(new QPushButton(QStringLiteral("すべて選ぶ"), content_))
    , clear_(new QPushButton(QStringLiteral("選択を解除"), content_))
    , cancel_(new ParloToolbarButton(QStringLiteral("キャンセル"), false, content_))
    , save_(new ParloToolbarButton(QStringLiteral("ファイルに保存…"), true, content_))
    , count_(new StyledLabel({}, TextStyles::caption(), PaletteColor::text, content_))
    , problem_(new StyledLabel({}, TextStyles::caption(), PaletteColor::warning, content_))
{
    setWindowTitle(QStringLiteral("共有する単語を選ぶ"));
    setFixedWidth(sheetWidth);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    column->addWidget(new StyledLabel(QStringLiteral("共有する単語を選ぶ"), TextStyles::title3(), PaletteColor::text, content_));
    auto* help = new StyledLabel(QStringLiteral("選んだ単語と読みだけをJSONファイルにします。"
                                                "個人名や公開したくない言葉が含まれていないか、ご確認ください。"),
                                 TextStyles::caption(), PaletteColor::secondaryText, content_);
    help->setWordWrap(true);
    column->addWidget(help);

    name_->setPlaceholderText(QStringLiteral("辞書の名前"));
    name_->setAccessibleName(QStringLiteral("書き出す辞書の名前"));
    column->addWidget(name_);

    auto* selectionBar = new QHBoxLayout;
    selectionBar->addWidget(selectAll_);
    selectionBar->addWidget(clear_);
    selectionBar->addStretch(1);
    selectionBar->addWidget(count_);
    column->addLayout(selectionBar);

    buildEntryList();
    column->addWidget(list_);

    problem_->setWordWrap(true);
    column->addWidget(problem_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    // Enter triggers save; cancel is kept from becoming the default button when it has focus.
    save_->setDefault(true);
    cancel_->setAutoDefault(false);

    connect(name_, &QLineEdit::textChanged, this, &VocabularyExportSheet::refresh);
    connect(selectAll_, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(clear_, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(cancel_, &QPushButton::clicked, this, &VocabularyExportSheet::cancelRequested);
    connect(save_, &QPushButton::clicked, this, &VocabularyExportSheet::save);
    // Fires for any change to an item. Only the check state matters here, and the stored position
    // names the entry.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const qsizetype position = item->data(positionRole).toLongLong();
        if (item->checkState() == Qt::Checked)
            selected_.insert(position);
        else
            selected_.remove(position);
        refresh();
    });
    refresh();
}

void VocabularyExportSheet::buildEntryList()
{
    list_->setFixedHeight(listHeight);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setUniformItemSizes(false);
    list_->setSpacing(5);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setItemDelegate(new EntryListDelegate(list_));
    // One row per entry, in vocabulary order, all unticked, which matches the empty `selected_`.
    for (qsizetype position = 0; position < draft_.entries.size(); ++position) {
        const Vocabulary::Entry& entry = draft_.entries[position];
        auto* item = new QListWidgetItem(entry.term, list_);
        item->setData(positionRole, qlonglong(position));
        item->setData(EntryListDelegate::secondaryTextRole, entry.aliases.join(QStringLiteral(" / ")));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void VocabularyExportSheet::setAllChecked(bool checked)
{
    {
        // Blocks `itemChanged` so the per-item handler does not run once per row; `selected_` is
        // rebuilt in one pass below instead.
        const QSignalBlocker blocker(list_);
        for (int row = 0; row < list_->count(); ++row)
            list_->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    selected_.clear();
    if (checked) {
        for (qsizetype position = 0; position < draft_.entries.size(); ++position)
            selected_.insert(position);
    }
    // Asks for a repaint of the visible rows after the bulk change.
    list_->viewport()->update();
    refresh();
}

void VocabularyExportSheet::reject()
{
    // Escape is ignored while the save dialog is open, so the sheet cannot be closed while its
    // callback is pending.
    if (!saving_)
        emit cancelRequested();
}

void VocabularyExportSheet::save()
{
    // Prevents a second dialog and any call made while the save button's own conditions fail.
    if (saving_ || !canSaveExport(selected_, name_->text()))
        return;
    const auto items = exportItems(draft_.entries, selected_);
    const auto data = encodedExport(items, name_->text());
    // Encoding errors appear before any dialog opens, so the user is never asked for a path for a
    // file that cannot be built.
    if (!data) {
        setProblem(data.error().message);
        return;
    }
    setSaving(true);
    // The dialog may finish after the sheet has been destroyed; in that case the guarded pointer
    // is null and the callback does nothing.
    QPointer<VocabularyExportSheet> self(this);
    dialogs_.beginSave(VocabularyFiles::exportDialog(),
                       [self, bytes = *data, count = items.size()](std::optional<QString> path) {
                           if (self)
                               self->finishSave(path, bytes, count);
                       });
}

void VocabularyExportSheet::finishSave(const std::optional<QString>& path, const QByteArray& data, qsizetype count)
{
    setSaving(false);
    // A cancelled dialog gives no path; the sheet becomes editable again and shows no message.
    if (!path)
        return;
    if (const auto written = VocabularyFiles::writeExportFile(*path, data); !written) {
        setProblem(written.error().message);
        return;
    }
    // Reports how many items were encoded, not the current selection.
    emit saved(count);
}

void VocabularyExportSheet::setSaving(bool saving)
{
    saving_ = saving;
    // Disabling the content widget disables every control in the sheet, cancel and save included,
    // while the dialog is up.
    content_->setEnabled(!saving);
}

void VocabularyExportSheet::setProblem(const QString& message)
{
    problem_->setText(message);
    problem_->setVisible(!message.isEmpty());
}

void VocabularyExportSheet::refresh()
{
    count_->setText(exportSelectionCountText(selected_.size()));
    save_->setEnabled(canSaveExport(selected_, name_->text()));
    // Keeps the problem label hidden until `setProblem` gives it text; once a message is set, it
    // stays visible through later changes.
    problem_->setVisible(!problem_->text().isEmpty());
}

} // namespace parlo::ui
