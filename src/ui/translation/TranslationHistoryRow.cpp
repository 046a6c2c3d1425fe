/*
 * Builds one history row from a record and supplies the helpers for its date and count texts. The
 * record is first turned into TranslationHistoryRowValues, the strings and link a row shows. These
 * are laid out as a top line of date, page link and three buttons, over a one-line source, a
 * three-line translation and an optional note. The row keeps only the record's id and full
 * translation: copying uses the translation directly, while open and delete emit the id for the
 * owner to act on.
 */
#include "ui/translation/TranslationHistoryRow.h"

#include "ui/design/BorderlessButton.h"
#include "ui/design/ClampedText.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/Palette.h"
#include "ui/shared/PageLink.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

QString historyDateText(const QDateTime& date)
{
    // The Japanese locale is fixed whatever the system locale is, and the date is turned into
    // local time first. M, d and H drop leading zeros, while mm keeps two digits.
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(date.toLocalTime(), QStringLiteral("M/d H:mm"));
}

QString historyCountText(qsizetype count)
{
    // No digit grouping: 1200 records read "1200件".
    return QString::number(count) + u"件"_s;
}

TranslationHistoryRowValues TranslationHistoryRowValues::of(const TranslationRecord& record)
{
    TranslationHistoryRowValues values;
    values.date = historyDateText(record.date);
    values.place = record.displayTitle();
    // The link is present only when webLinkURL accepts the page address.
    values.placeLink = webLinkURL(record.pageURL);
    values.source = record.source;
    values.translation = record.translation;
    values.note = record.truncationNote();
    // Each spoken label is built from the button's visible word and the row's date text.
    values.openLabel = record.accessibilityLabel(QStringLiteral("開く"), values.date);
    values.copyLabel = record.accessibilityLabel(QStringLiteral("訳文をコピー"), values.date);
    values.deleteLabel = record.accessibilityLabel(QStringLiteral("削除"), values.date);
    return values;
}

TranslationHistoryRow::TranslationHistoryRow(const TranslationRecord& record, QWidget* parent)
    : QWidget(parent)
    , id_(record.id)
    , translation_(record.translation)
{
    setObjectName(QStringLiteral("translationHistoryRow"));
    const TranslationHistoryRowValues values = TranslationHistoryRowValues::of(record);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    date_ = plainLabel(values.date, TextStyle::caption(), this);
    date_->setObjectName(QStringLiteral("historyDate"));
    top->addWidget(date_);

    auto* place = new PageLink(this);
    place->setObjectName(QStringLiteral("historyPlace"));
    place->setFont(TextStyle::caption());
    // The place text is shown with the record's page address passed as it is stored.
    place->setPage(values.place, record.pageURL);
    top->addWidget(place, 1);

    open_ = new BorderlessButton(QStringLiteral("開く"), this);
    open_->setObjectName(QStringLiteral("historyOpen"));
    open_->setToolTip(QStringLiteral("保存した原文と訳文を上に表示します"));
    open_->setAccessibleName(values.openLabel);
    // Only the id travels with the signal, so the owner looks the record up again before opening
    // it.
    connect(open_, &QPushButton::clicked, this, [this] { emit openRequested(id_); });
    top->addWidget(open_);

    auto* copy = new BorderlessButton(QStringLiteral("訳文をコピー"), this);
    copy->setObjectName(QStringLiteral("historyCopy"));
    copy->setAccessibleName(values.copyLabel);
    connect(copy, &QPushButton::clicked, this, &TranslationHistoryRow::copyTranslation);
    top->addWidget(copy);

    auto* remove = new BorderlessButton(QStringLiteral("削除"), this);
    remove->setObjectName(QStringLiteral("historyDelete"));
    remove->setAccessibleName(values.deleteLabel);
    connect(remove, &QPushButton::clicked, this, [this] { emit deleteRequested(id_); });
    top->addWidget(remove);
    column->addLayout(top);

    // The source is clamped to one line in the secondary colour; the translation below is clamped
    // to three lines in the main colour and can be selected.
    auto* source = new ClampedText(1, PaletteColor::secondaryText, this);
    source->setObjectName(QStringLiteral("historySource"));
    source->setFont(TextStyle::caption());
    source->setText(values.source);
    column->addWidget(source);

    auto* translation = new ClampedText(3, PaletteColor::text, this);
    translation->setObjectName(QStringLiteral("historyTranslation"));
    translation->setFont(systemFont(13));
    translation->setSelectable(true);
    translation->setText(values.translation);
    column->addWidget(translation);

    // A record stored whole gets no note label, so note_ stays null and applyColours skips it.
    if (!values.note.isEmpty()) {
        note_ = plainLabel(values.note, TextStyle::caption(), this);
        note_->setObjectName(QStringLiteral("historyNote"));
        note_->setWordWrap(true);
        column->addWidget(note_);
    }
    applyColours();
}

void TranslationHistoryRow::setOpenEnabled(bool enabled)
{
    // Only the open button changes; copy and delete stay usable in every phase.
    open_->setEnabled(enabled);
}

void TranslationHistoryRow::copyTranslation() const
{
    // Copies translation_ rather than the clamped display, so lines beyond the third are included.
    QGuiApplication::clipboard()->setText(translation_);
}

void TranslationHistoryRow::changeEvent(QEvent* event)
{
    // The date and note colours come from the palette, so they are set again when it changes.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void TranslationHistoryRow::applyColours()
{
    setTextColour(*date_, PaletteColor::secondaryText, *this);
    if (note_)
        setTextColour(*note_, PaletteColor::warning, *this);
}

} // namespace parlo::ui
