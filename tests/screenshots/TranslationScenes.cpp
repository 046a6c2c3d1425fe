/*
 * Registers screenshot scenes for the translation window and the translation settings section.
 * Both are built over still models: StillTranslation returns a fixed snapshot and history and
 * ignores every action, while StillSettings reports a fixed availability and glossary. The model
 * and view are put under a root from holder, with the model parented first, so the root owns both.
 * The pictures then differ only by the snapshot or availability chosen in addTranslationScenes,
 * where most snapshots start from idle or done() with a few fields changed.
 */
#include "Scenes.h"

#include "translation/TranslationStatusTexts.h"
#include "ui/settings/TranslationSettingsSection.h"
#include "ui/translation/TranslationView.h"
#include "ui/translation/TranslationViewModel.h"

#include <QVBoxLayout>

#include <utility>

namespace parlo::screenshots {

namespace {

// The translation window's values, fixed for one picture.
class StillTranslation final : public ui::TranslationViewModel {
public:
    // The model is parented to the given QObject, which in every scene is the root widget.
    StillTranslation(ui::TranslationWindowSnapshot snapshot, std::vector<TranslationRecord> history, QObject* parent)
        : TranslationViewModel(parent)
        , snapshot_(std::move(snapshot))
        , history_(std::move(history))
    {
        // The flag is derived from the list so the two can never disagree. translation-done passes
        // two records and gets true; translation-history-off passes none and gets false.
        snapshot_.hasTranslationHistory = !history_.empty();
    }

    // Each call returns a copy of the same stored values.
    ui::TranslationWindowSnapshot snapshot() const override { return snapshot_; }
    std::vector<TranslationRecord> translationHistory() const override { return history_; }
    // Every action does nothing, so interacting with the view cannot change what is shown.
    void setPastedEnglish(const QString&) override {}
    void translatePastedText() override {}
    void translateClipboard() override {}
    void cancelOperation() override {}
    void exportTranslation() override {}
    // Reports that no record was shown, whatever id is given.
    bool showTranslationRecord(const QUuid&) override { return false; }
    void deleteTranslationRecord(const QUuid&) override {}
    void refreshTranslationAvailability() override {}

private:
    ui::TranslationWindowSnapshot snapshot_;
    std::vector<TranslationRecord> history_;
};

// Fixed translation settings: selection translation on, a two-line glossary, and one availability.
class StillSettings final : public ui::TranslationSettingsModel {
public:
    StillSettings(TranslationAvailability availability, QObject* parent)
        : TranslationSettingsModel(parent)
        , availability_(availability)
    {
    }

    bool selectionTranslationEnabled() const override { return true; }
    void setSelectionTranslationEnabled(bool) override {}
    QString translationGlossary() const override { return QStringLiteral("Sorano=空野\nAcme=アクメ"); }
    void setTranslationGlossary(const QString&) override {}
    // The status text comes from the availability through TranslationStatusTexts, so the two
    // settings scenes differ only by that value.
    QString translationModelStatus() const override { return TranslationStatusTexts::modelStatus(availability_); }
    void reportTranslationPreparationFailed() override { }
    std::optional<TranslationAvailability> translationAvailability() const override { return availability_; }
    void insertTranslationSample() override {}
    // Finishes at once without checking anything.
    QCoro::Task<void> refreshTranslationModelStatus() override { co_return; }

private:
    TranslationAvailability availability_;
};

// A root that owns the still model (created first, so it goes first) and the view.
std::unique_ptr<QWidget> holder(QSize size)
{
    // Margins start at zero; the settings scenes raise them to 20 afterwards.
    auto root = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    root->resize(size);
    return root;
}

Scene translationScene(const QString& name, ui::TranslationWindowSnapshot snapshot,
                       std::vector<TranslationRecord> history = {})
{
    // Snapshot and history are captured by value, and each build copies them into a new model.
    return {name, [snapshot, history](AppAppearance) {
                auto root = holder({600, 900});
                auto* model = new StillTranslation(snapshot, history, root.get());
                // The view takes the model by reference, so the model must already exist and stays
                // owned by the root.
                root->layout()->addWidget(new ui::TranslationView(*model, root.get()));
                return root;
            }};
}

std::vector<TranslationRecord> sampleHistory()
{
    // Times are relative to the moment of building, so the records are always 120 seconds and one
    // day old.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return {
        TranslationRecord::make(QStringLiteral("Do not send the email. The meeting starts at 3:30 PM on September 10."),
                                QStringLiteral("メールを送信しないでください。会議は9月10日午後3時30分に始まります。"),
                                QStringLiteral("例文"), {}, {}, now.addSecs(-120)),
        TranslationRecord::make(QStringLiteral("Release notes for version 2.4"),
                                QStringLiteral("バージョン2.4のリリースノート"), QStringLiteral("Firefox"),
                                QStringLiteral("Release notes"), QStringLiteral("https://example.com/notes"),
                                now.addDays(-1)),
    };
}

// A finished translation with source text, result, status and page details, and the paste box
// hidden.
ui::TranslationWindowSnapshot done()
{
    ui::TranslationWindowSnapshot s;
    s.translationSource = QStringLiteral(
        "Thanks for the quick reply. Could we move the review to Thursday afternoon? Sorano will join from the "
        "Osaka office.");
    s.translationText = QStringLiteral("早速のご返信ありがとうございます。レビューを木曜日の午後に移せますか？"
                                       "空野さんは大阪オフィスから参加します。");
    s.translationStatus = QStringLiteral("翻訳できました。用語 1 件（Sorano）を反映しました。");
    s.translationSourceLabel = QStringLiteral("Firefoxで選択した英文");
    s.translationPageTitle = QStringLiteral("Review schedule — Team wiki");
    s.translationPageURL = QStringLiteral("https://wiki.example.com/review");
    s.showsPasteBox = false;
    return s;
}

} // namespace

void addTranslationScenes(Scenes& scenes)
{
    // The default snapshot with only a hint in the status line.
    ui::TranslationWindowSnapshot idle;
    idle.translationStatus = QStringLiteral("英文を選択して Ctrl+Alt+T を押すか、「日本語に翻訳して」と話してください。");
    scenes.push_back(translationScene(QStringLiteral("translation-idle"), idle));

    // Keeps done()'s source text but clears the result and sets the translating phase, so the
    // picture shows work in progress.
    ui::TranslationWindowSnapshot translating = done();
    translating.phase = VoicePhase::translating;
    translating.translationText.clear();
    translating.translationStatus = QStringLiteral("このコンピューターで翻訳しています…（2/3）");
    scenes.push_back(translationScene(QStringLiteral("translation-translating"), translating));

    scenes.push_back(translationScene(QStringLiteral("translation-done"), done(), sampleHistory()));

    // Both failure flags are set, with a status line and a paste notice and no source text.
    ui::TranslationWindowSnapshot failed;
    failed.translationFailed = true;
    failed.translationFailedWithoutSource = true;
    failed.translationStatus = QStringLiteral("選択した英文を取得できませんでした。英文が選択されていないか、"
                                              "このアプリが選択文字の取得に対応していない可能性があります。");
    failed.pasteNotice = QStringLiteral("クリップボードの文字に英文が見当たりません。英文をコピーしてから、もう一度お試しください。");
    scenes.push_back(translationScene(QStringLiteral("translation-failed-without-source"), failed));

    // Where this computer cannot translate: said up front, the typed English kept.
    ui::TranslationWindowSnapshot unavailable = idle;
    // Starts from idle, so the hint status is kept next to the typed English.
    unavailable.translationUnavailable = true;
    unavailable.pastedEnglish = QStringLiteral("The meeting starts at 3:30 PM.");
    scenes.push_back(translationScene(QStringLiteral("translation-unavailable"), unavailable, sampleHistory()));

    // The finished translation again, with history keeping off and a notice shown.
    ui::TranslationWindowSnapshot unkept = done();
    unkept.keepsTranslationHistory = false;
    unkept.translationHistoryNotice = QStringLiteral("原文が長いため、先頭20,000文字だけを保存しています。");
    scenes.push_back(translationScene(QStringLiteral("translation-history-off"), unkept));

    // Where the models are installed, and on a computer without a translation engine.
    for (const auto& [name, availability] :
         {std::pair{QStringLiteral("translation-settings"), TranslationAvailability::installed},
          std::pair{QStringLiteral("translation-settings-unavailable"), TranslationAvailability::unsupported}}) {
        scenes.push_back({name, [availability](AppAppearance) {
                              auto root = holder({560, 520});
                              // Settings pictures use 20-pixel padding instead of the translation
                              // window's zero.
                              root->layout()->setContentsMargins(20, 20, 20, 20);
                              auto* model = new StillSettings(availability, root.get());
                              // The preparation function finishes at once with a
                              // default-constructed result, so nothing is downloaded or installed.
                              auto* section = new ui::TranslationSettingsSection(
                                  *model, [](core::CancelToken) -> QCoro::Task<core::Expected<void>> { co_return {}; },
                                  root.get());
                              root->layout()->addWidget(section);
                              return root;
                          }});
    }
}

} // namespace parlo::screenshots
