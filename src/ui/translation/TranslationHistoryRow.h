#pragma once

#include "translation/TranslationRecord.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace parlo::ui {

class ClampedText;
class PageLink;

// "M/d H:mm" in local time: 5 March 09:07 reads "3/5 9:07".
QString historyDateText(const QDateTime& date);
// The number of saved records with its counter word: "12件".
QString historyCountText(qsizetype count);

// What one row of the translation history shows for a record.
struct TranslationHistoryRowValues {
    QString date;
    QString place; // page title, else application name, else "翻訳"
    std::optional<QUrl> placeLink; // only for an http(s) page address with a host
    QString source;
    QString translation;
    QString note; // the truncation note; empty for a record stored whole
    // Spoken labels of the three buttons.
    QString openLabel;
    QString copyLabel;
    QString deleteLabel;

    static TranslationHistoryRowValues of(const TranslationRecord& record);
};

// One saved translation: date, place, the source on one line, up to three lines of the
// translation (selectable), the truncation note, and the buttons to open, copy and
// delete it. Copying happens here; opening and deleting are asked of the owner.
class TranslationHistoryRow : public QWidget {
    Q_OBJECT

public:
    explicit TranslationHistoryRow(const TranslationRecord& record, QWidget* parent = nullptr);

    const QUuid& recordID() const { return id_; }
    void setOpenEnabled(bool enabled);
    // Puts the whole stored translation on the clipboard as its only content.
    void copyTranslation() const;

signals:
    void openRequested(const QUuid& id);
    void deleteRequested(const QUuid& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QUuid id_;
    QString translation_;
    QLabel* date_;
    QLabel* note_ = nullptr;
    QPushButton* open_;
};

} // namespace parlo::ui
