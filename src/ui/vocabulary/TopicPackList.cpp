/*
 * Builds one row of widgets for each built-in pack and refreshes them from the model. The rows are
 * built once, in the order topicPackRows returns, and kept in rows_. refresh rereads the model's
 * dictionary, ledger and busy state and pairs the new rows with rows_ by index, updating texts,
 * visibility and enabled states. Every control only emits a request that carries its pack; the
 * owner acts on it and calls refresh. The menu icons are drawn in the current palette colour and
 * redrawn when the palette changes.
 */
#include "ui/vocabulary/TopicPackList.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/HairlineDivider.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloStyle.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextStyles.h"
#include "ui/vocabulary/TopicPackListLogic.h"
#include "ui/vocabulary/VocabularyModel.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlo::ui {

TopicPackList::TopicPackList(VocabularyModel& model, QWidget* parent)
    // The background at 55 % opacity, with a hairline inside the edge.
    : FilledBox(PaletteColor::canvas, 0.55, 8, true, parent)
    , model_(model)
{
    setObjectName(QStringLiteral("topicPackList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(0);
    auto* help = wrappingLabel(TopicPackTexts::help(), TextStyles::caption(), PaletteColor::secondaryText, this);
    help->setContentsMargins(0, 0, 0, 6);
    column->addWidget(help);
    // Rows and dividers are added here and never again; installing or removing a pack later only
    // changes what refresh shows in the existing rows.
    for (const TopicPackRow& shown : topicPackRows(model_.dictionary(), model_.packs())) {
        Row row = makeRow(shown.pack);
        column->addWidget(row.widget);
        if (shown.hasDivider)
            column->addWidget(new HairlineDivider(Qt::Horizontal, this));
        rows_.append(row);
    }
    // Must run after rows_ is filled, because it sets the icon of each stored row's menu button.
    applyMenuIcons();
    refresh();
}

TopicPackList::Row TopicPackList::makeRow(const OfficialVocabularyPacks::Pack& pack)
{
    // The row widget is created first so that the controls below can use it as their parent; the
    // other pointers start null and are filled in below.
    Row row{pack, new QWidget(this), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    row.widget->setObjectName(QStringLiteral("packRow-") + pack.id);
    auto* layout = new QHBoxLayout(row.widget);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);

    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    row.name = new StyledLabel(pack.package.name, systemFont(13), PaletteColor::text, row.widget);
    row.name->setObjectName(QStringLiteral("nameLabel"));
    text->addWidget(row.name);
    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    row.detail = new StyledLabel({}, TextStyles::caption(), PaletteColor::secondaryText, row.widget);
    row.detail->setObjectName(QStringLiteral("detailLabel"));
    row.update = new StyledLabel({}, TextStyles::caption(), PaletteColor::accent, row.widget);
    row.update->setObjectName(QStringLiteral("updateLabel"));
    status->addWidget(row.detail);
    status->addWidget(row.update);
    status->addStretch(1);
    text->addLayout(status);
    layout->addLayout(text, 1);

    row.add = new QPushButton(QStringLiteral("追加…"), row.widget);
    row.add->setObjectName(QStringLiteral("addButton"));
    row.add->setAutoDefault(false);
    layout->addWidget(row.add);

    row.menu = new QToolButton(row.widget);
    row.menu->setObjectName(QStringLiteral("menuButton"));
    row.menu->setAutoRaise(true);
    row.menu->setPopupMode(QToolButton::InstantPopup);
    row.menu->setProperty(noMenuArrowProperty, true);
    row.menu->setToolTip(plainToolTip(TopicPackTexts::menuToolTip()));
    auto* menu = new QMenu(row.menu);
    // The text starts empty; refresh sets it to the update or reinstall wording, depending on
    // whether an update note exists.
    row.replace = menu->addAction(QString());
    row.replace->setObjectName(QStringLiteral("replaceAction"));
    menu->addSeparator();
    QAction* remove = menu->addAction(TopicPackTexts::removeMenuTitle());
    remove->setObjectName(QStringLiteral("removeAction"));
    row.menu->setMenu(menu);
    layout->addWidget(row.menu);

    row.enabled = new QCheckBox(row.widget);
    row.enabled->setObjectName(QStringLiteral("enabledSwitch"));
    layout->addWidget(row.enabled);

    // Each lambda captures the pack by value, so every request names the pack of the row that sent
    // it.
    connect(row.add, &QPushButton::clicked, this, [this, pack] { emit installRequested(pack); });
    connect(row.replace, &QAction::triggered, this, [this, pack] { emit replaceRequested(pack); });
    connect(remove, &QAction::triggered, this, [this, pack] { emit removeRequested(pack); });
    // clicked fires only on user clicks, not on setChecked. The immediate refresh sets the switch
    // back to the ledger's value if the owner refused the request and left the ledger as it was.
    connect(row.enabled, &QCheckBox::clicked, this, [this, pack](bool on) {
        emit enableRequested(pack, on);
        refresh(); // a refused switch shows the stored value again
    });
    return row;
}

// Linear search by pack id; returns nullptr when no row has that id.
QWidget* TopicPackList::row(const QString& packID) const
{
    for (const Row& row : rows_) {
        if (row.pack.id == packID)
            return row.widget;
    }
    return nullptr;
}

void TopicPackList::refresh()
{
    const QList<TopicPackRow> shown = topicPackRows(model_.dictionary(), model_.packs());
    const bool idle = !model_.isBusy();
    // Bounded by both lists, so a shorter list of shown rows never indexes past either one.
    for (qsizetype index = 0; index < rows_.size() && index < shown.size(); ++index) {
        const Row& row = rows_[index];
        const TopicPackRow& state = shown[index];
        const bool installed = state.installed.has_value();
        row.name->setColor(state.nameDimmed ? PaletteColor::secondaryText : PaletteColor::text);
        row.detail->setText(state.detail);
        row.update->setText(state.updateNote.value_or(QString()));
        row.update->setVisible(state.updateNote.has_value());
        row.add->setVisible(!installed);
        // While the model is busy the add button, menu and switch stay visible but are disabled;
        // visibility depends only on whether the pack is installed.
        row.add->setEnabled(idle);
        row.add->setAccessibleName(state.addAccessibleName);
        row.menu->setVisible(installed);
        row.menu->setEnabled(idle);
        row.menu->setAccessibleName(state.menuAccessibleName);
        row.replace->setText(state.replaceMenuTitle);
        row.enabled->setVisible(installed);
        row.enabled->setEnabled(idle);
        row.enabled->setAccessibleName(state.switchAccessibleName);
        // Keeps the programmatic check below from emitting the switch's state signals.
        const QSignalBlocker blocker(row.enabled);
        // installed is tested first, so installed is only dereferenced when it holds a value; a
        // pack that is not installed shows unchecked.
        row.enabled->setChecked(installed && state.installed->enabled);
    }
}

void TopicPackList::changeEvent(QEvent* event)
{
    FilledBox::changeEvent(event);
    // The colour is baked into the icon image when it is made, so a palette change needs new
    // icons.
    if (event->type() == QEvent::PaletteChange)
        applyMenuIcons();
}

void TopicPackList::applyMenuIcons()
{
    // The colour is resolved against this widget's palette, which is why it is read again on each
    // palette change.
    const QColor colour = paletteColor(PaletteColor::secondaryText, *this);
    for (const Row& row : rows_)
        row.menu->setIcon(symbolIcon(Symbol::ellipsis, colour, 16));
}

} // namespace parlo::ui
