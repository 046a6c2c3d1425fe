#pragma once

#include "session/VoicePhase.h"
#include "translation/TranslationRecord.h"

#include <QWidget>

#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace parlo::ui {

class TranslationHistoryRow;

// The saved translations under the translation view: a heading with their number, then
// one row per record in the order given (newest first), inside an area at most 220 high
// that scrolls; or a hint when there are none. It shows what the owner sets (the
// model's history and phase) and asks the owner to open or delete a record.
class TranslationHistoryList : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumListHeight = 220;

    explicit TranslationHistoryList(QWidget* parent = nullptr);

    void setRecords(const std::vector<TranslationRecord>& records);
    // Records open only while the session is idle.
    void setPhase(VoicePhase phase);

    QList<TranslationHistoryRow*> rows() const { return rows_; }

signals:
    void openRecord(const QUuid& id);
    void deleteRecord(const QUuid& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QLabel* count_;
    QLabel* empty_;
    QScrollArea* scroll_;
    QVBoxLayout* rowsLayout_;
    QList<TranslationHistoryRow*> rows_;
    VoicePhase phase_ = VoicePhase::idle;
};

} // namespace parlo::ui
