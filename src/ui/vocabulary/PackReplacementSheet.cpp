/*
 * Shows a dialog confirming that a pack is replaced by a new version, built from
 * presentPackReplacement over the draft and the model's dictionary, packs and busy flag. The
 * constructor builds the static parts once: version line, counts, explanation and change list.
 * `refresh` runs at the end of construction and on each model `changed` signal. It recomputes the
 * presentation and updates only the state notice and the confirm button. The sheet applies nothing
 * itself: it emits replaceRequested or cancelRequested.
 */
#include "ui/vocabulary/PackReplacementSheet.h"

#include "ui/design/HairlineDivider.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/shared/SheetParts.h"
#include "ui/vocabulary/PackReplacementSheetLogic.h"
#include "ui/vocabulary/VocabularyModel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

constexpr int sheetWidth = 520;
constexpr int listHeight = 250;

QWidget* changeRow(const ReplacementChangeRow& change, QWidget* parent)
{
    auto* row = new QWidget(parent);
    // Each row's object name carries its change id, e.g. "changeRow-7"; its labels use fixed names
    // inside it.
    row->setObjectName(QStringLiteral("changeRow-%1").arg(change.id));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    QFont kindFont = TextStyles::caption();
    kindFont.setWeight(QFont::Medium);
    auto* kind = new StyledLabel(change.kindLabel, kindFont, change.kindColor, row);
    kind->setObjectName(QStringLiteral("kindLabel"));
    // The fixed 64-pixel kind column keeps the term columns aligned across rows.
    kind->setFixedWidth(64);
    layout->addWidget(kind, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    auto* term = wrappingLabel(change.term, TextStyles::subheadline(), PaletteColor::text, row);
    term->setObjectName(QStringLiteral("termLabel"));
    column->addWidget(term);
    const auto secondary = [&](const QString& text, const QString& name) {
        auto* label = wrappingLabel(text, TextStyles::caption(), PaletteColor::secondaryText, row);
        label->setObjectName(name);
        column->addWidget(label);
    };
    // Optional lines are added only when present, so rows differ in height.
    if (!change.readings.isEmpty())
        secondary(change.readings, QStringLiteral("readingsLabel"));
    if (change.previousLine)
        secondary(*change.previousLine, QStringLiteral("previousLabel"));
    if (!change.message.isEmpty())
        secondary(change.message, QStringLiteral("messageLabel"));
    layout->addLayout(column, 1);
    return row;
}

} // namespace

PackReplacementSheet::PackReplacementSheet(VocabularyModel& model, PackReplacementDraft draft, QWidget* parent)
    : QDialog(parent)
    , model_(model)
    , draft_(std::move(draft))
{
    // The draft is kept in draft_ because refresh presents it again later. The model must outlive
    // the sheet, since refresh reads it on every change.
    const PackReplacementPresentation shown =
        presentPackReplacement(draft_, model_.dictionary(), model_.packs(), model_.isBusy());
    QVBoxLayout* column = SheetParts::column(*this, QStringLiteral("packReplacementSheet"), shown.title, sheetWidth, 14);
    auto* version = new StyledLabel(shown.versionLine, TextStyles::caption(), PaletteColor::secondaryText, this);
    version->setObjectName(QStringLiteral("versionLabel"));
    column->addWidget(version);
    auto* counts = new StyledLabel(shown.countsLine, TextStyles::subheadline(), PaletteColor::text, this);
    counts->setObjectName(QStringLiteral("countsLabel"));
    column->addWidget(counts);
    column->addWidget(wrappingLabel(shown.explanation, TextStyles::caption(), PaletteColor::secondaryText, this));
    column->addWidget(makeChangeList(shown));

    stateNotice_ = SheetParts::addStateNotice(*this, *column);

    const SheetParts::Buttons buttons =
        SheetParts::addButtons(*this, *column, shown.confirmTitle, QStringLiteral("confirmButton"));
    confirm_ = buttons.confirm;

    connect(buttons.cancel, &QPushButton::clicked, this, &PackReplacementSheet::cancelRequested);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        // Emits only while confirm is enabled, which reflects the latest refresh.
        if (confirm_->isEnabled())
            emit replaceRequested();
    });
    // Any model change re-evaluates the sheet: a dictionary edit, a pack change or a busy toggle.
    connect(&model_, &VocabularyModel::changed, this, &PackReplacementSheet::refresh);
    refresh();
}

QWidget* PackReplacementSheet::makeChangeList(const PackReplacementPresentation& shown)
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("changeList"));
    scroll->setFixedHeight(listHeight);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // An always-on vertical bar keeps the content width the same whether or not the list scrolls.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (shown.rows.isEmpty()) {
        auto* none = new StyledLabel(PackReplacementTexts::noChanges(), TextStyles::caption(), PaletteColor::secondaryText,
                                     content);
        none->setObjectName(QStringLiteral("noChangesLabel"));
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, 24, 0, 24);
        rows->addWidget(none);
    }
    for (const ReplacementChangeRow& change : shown.rows) {
        rows->addWidget(changeRow(change, content));
        rows->addWidget(new HairlineDivider(Qt::Horizontal, content));
    }
    // The stretch keeps rows at the top when they are shorter than the 250-pixel list.
    rows->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

void PackReplacementSheet::reject()
{
    // Does not call QDialog::reject, so Escape or closing does not hide the dialog; it only emits
    // cancelRequested.
    emit cancelRequested();
}

void PackReplacementSheet::refresh()
{
    const PackReplacementPresentation shown =
        presentPackReplacement(draft_, model_.dictionary(), model_.packs(), model_.isBusy());
    // The counts and change list stay as first built; only the notice and the confirm button's
    // state follow the model.
    SheetParts::showStateNotice(*stateNotice_, shown.stateNotice);
    confirm_->setEnabled(shown.confirmEnabled);
}

} // namespace parlo::ui
