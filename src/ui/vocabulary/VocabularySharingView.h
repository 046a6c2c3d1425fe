#pragma once

#include "ui/vocabulary/PackRemovalPanel.h"
#include "ui/vocabulary/PackReplacementSheet.h"
#include "ui/vocabulary/VocabularyExportSheet.h"
#include "ui/vocabulary/VocabularyImportSheet.h"
#include "ui/vocabulary/VocabularySharingDrafts.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;

namespace parlo::ui {

class BorderlessButton;
class FileDialogs;
class ParloSection;
class StyledLabel;
class TopicPackList;
class VocabularyModel;

// The part of the vocabulary editor that moves words in and out in bulk: the built-in
// packs, importing a file or a pack through a preview, exporting chosen entries, and
// one-step undo of the last pack or import change. It owns the drafts behind its three
// sheets and the inline removal panel, and one notice line for the last outcome. Every
// change goes through the model; every plan is applied only while the model still
// holds the state it was computed from. Main thread only.
class VocabularySharingView : public QWidget {
    Q_OBJECT

public:
    VocabularySharingView(VocabularyModel& model, FileDialogs& dialogs, bool showPacks, QWidget* parent = nullptr);

    const std::optional<VocabularyImportDraft>& importing() const { return importing_; }
    const std::optional<VocabularyExportDraft>& exporting() const { return exporting_; }
    const std::optional<PackReplacementDraft>& replacing() const { return replacing_; }
    const std::optional<PackRemovalDraft>& removal() const { return removal_; }
    const QString& notice() const { return notice_; }

    // The open sheets and panel; nothing while their draft is empty.
    VocabularyImportSheet* importSheet() const { return importSheet_; }
    VocabularyExportSheet* exportSheet() const { return exportSheet_; }
    PackReplacementSheet* replacementSheet() const { return replacementSheet_; }
    PackRemovalPanel* removalPanel() const { return removalPanel_; }
    // The pack list; nothing while "公式パック" is collapsed.
    TopicPackList* packList() const;
    ParloSection* packSection() const { return packSection_; }

    // The actions behind the controls. Those that change the vocabulary or open a plan
    // do nothing while a session runs.
    void chooseImportFile();
    void readImportFile(const QString& path);
    void beginPackInstall(const OfficialPack& pack);
    void applyImport(const VocabularyExchange::Preview& returned);
    void setPackEnabled(const OfficialPack& pack, bool on);
    void beginReplacement(const OfficialPack& pack);
    void applyReplacement();
    void beginRemoval(const OfficialPack& pack);
    void applyRemoval();
    void beginExport();
    void finishExport(qsizetype count);
    void undoLastChange();
    // A newer outcome of the editor around it: this section's notice goes.
    void clearNotice() { setNotice({}); }

signals:
    // An outcome was just shown in the notice line.
    void outcomeShown();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makePackList();
    void modelChanged();
    void refresh();
    void setNotice(const QString& notice);
    void setImporting(std::optional<VocabularyImportDraft> draft);
    void setExporting(std::optional<VocabularyExportDraft> draft);
    void setReplacing(std::optional<PackReplacementDraft> draft);
    void setRemoval(std::optional<PackRemovalDraft> draft);

    VocabularyModel& model_;
    FileDialogs& dialogs_;
    std::optional<VocabularyImportDraft> importing_;
    std::optional<VocabularyExportDraft> exporting_;
    std::optional<PackReplacementDraft> replacing_;
    std::optional<PackRemovalDraft> removal_;
    QString notice_;
    bool showPacks_;
    QString shownDictionary_; // the text the removal panel was last drawn against

    ParloSection* packSection_;
    QWidget* removalSlot_;
    QPushButton* import_;
    QPushButton* export_;
    StyledLabel* noticeLabel_;
    BorderlessButton* undo_;
    QPointer<VocabularyImportSheet> importSheet_;
    QPointer<VocabularyExportSheet> exportSheet_;
    QPointer<PackReplacementSheet> replacementSheet_;
    QPointer<PackRemovalPanel> removalPanel_;
};

} // namespace parlo::ui
