/*
 * Registers screenshot scenes for the vocabulary editor, its sheets and pack removal. Each scene
 * builds a SceneVocabulary, an in-memory VocabularyModel usually seeded by sampleVocabulary, and
 * then a view or sheet over it. Ownership goes through Qt parenting: page views parent the model
 * to their holder, while sheet() and the export scene reparent it to the sheet, so the model lives
 * as long as the picture. Every scene uses the one static FakeFileDialogs from sceneDialogs.
 */
#include "Scenes.h"

#include "session/SettingsFileNotes.h"

#include "ui/fakes/FakeFileDialogs.h"
#include "ui/vocabulary/PackRemovalPanel.h"
#include "ui/vocabulary/PackReplacementSheet.h"
#include "ui/vocabulary/VocabularyEditorView.h"
#include "ui/vocabulary/VocabularyEntryEditSheet.h"
#include "ui/vocabulary/VocabularyExportSheet.h"
#include "ui/vocabulary/VocabularyImportSheet.h"
#include "ui/vocabulary/VocabularyModel.h"
#include "ui/vocabulary/VocabularySharingView.h"

#include "vocabulary/DictionaryPacks.h"
#include "vocabulary/ExchangeFiles.h"
#include "vocabulary/OfficialVocabularyPacks.h"

#include <QVBoxLayout>

namespace parlo::screenshots {

namespace {

using ui::VocabularyModel;

// The vocabulary as the screens see it, in memory; owned by the scene's widget.
class SceneVocabulary final : public VocabularyModel {
public:
    // The getters return references to the public fields below, so the views read whatever the
    // scene last assigned.
    const QString& dictionary() const override { return text; }
    const DictionaryPackLedger& packs() const override { return ledger; }
    const std::optional<DictionaryUndo>& undo() const override { return lastChange; }
    VoicePhase phase() const override { return sessionPhase; }
    void setDictionary(const QString& value) override
    {
        text = value;
        emit changed();
    }
    // The undo record takes the old text and ledger before they are overwritten, so its before
    // state is the one the change replaced.
    void applyDictionaryChange(const QString& value, const DictionaryPackLedger& packs, const QString& label) override
    {
        lastChange = DictionaryUndo{label, {text, ledger}, {value, packs}};
        text = value;
        ledger = packs;
        emit changed();
    }
    // Undo is refused, and lastChange is left as it was.
    bool undoDictionaryChange() override { return false; }
    void setPackEntryEnabled(const QString& packID, bool enabled) override
    {
        // Only packs already in the ledger are toggled; an unknown id changes nothing but still
        // emits changed.
        if (ledger.packs.contains(packID))
            ledger.packs[packID].enabled = enabled;
        emit changed();
    }
    std::optional<QString> addDictionaryEntry(const QString&, const QString&, bool) override { return std::nullopt; }
    void outcomeShown() override {}
    QString resetNotice() const override { return reset; }

    // Public so the scenes can set state directly, without emitting changed before any view
    // exists.
    QString text;
    QString reset;
    DictionaryPackLedger ledger;
    std::optional<DictionaryUndo> lastChange;
    VoicePhase sessionPhase = VoicePhase::idle;
};

// Personal words, an imported one, and the first two packs (the second switched off).
SceneVocabulary* sampleVocabulary(QObject* owner)
{
    // Created without a parent and then given the owner. A null owner leaves it unowned until a
    // sheet takes it.
    auto* model = new SceneVocabulary;
    model->setParent(owner);
    model->text = QStringLiteral("# よく使う名前\nこーでっくす|codex=Codex\nぱるろ=Parlo\nおおさかししょ=大阪支所\n");
    const auto& packs = OfficialVocabularyPacks::all();
    // Packs 0 and 1 are installed in turn, and each plan's text and ledger become the input for
    // the next install.
    for (int index : {0, 1}) {
        const auto plan = DictionaryPacks::install(packs[index], model->text, model->ledger);
        model->text = plan.text;
        model->ledger = plan.ledger;
    }
    // The second pack is switched off on the ledger after installing, without going through
    // setPackEntryEnabled.
    model->ledger.packs[packs[1].id].enabled = false;
    // The ledger lists the personal おおさかししょ line as an imported entry.
    model->ledger.imported.append({{QStringLiteral("おおさかししょ")}, QStringLiteral("大阪支所")});
    return model;
}

// Never answered: the scenes show the screens before a dialog opens.
ui::FakeFileDialogs& sceneDialogs()
{
    // A function-local static, created on the first call and shared by every scene; no widget owns
    // it.
    static ui::FakeFileDialogs dialogs;
    return dialogs;
}

// A plain page around a view of the settings group's width.
std::unique_ptr<QWidget> page(const std::function<QWidget*(QWidget* holder)>& build)
{
    auto holder = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(holder.get());
    layout->setContentsMargins(20, 20, 20, 20);
    // build receives the holder, so the view and its model are parented to it before they are
    // added.
    layout->addWidget(build(holder.get()));
    // The width is fixed at 600, and adjustSize then takes the layout's preferred height.
    holder->setFixedWidth(600);
    holder->adjustSize();
    return holder;
}

// true shows the bulk editor; false asks for deletion of entry 1 instead.
std::unique_ptr<QWidget> editor(bool bulkOpen)
{
    return page([bulkOpen](QWidget* holder) {
        SceneVocabulary* model = sampleVocabulary(holder);
        auto* view = new ui::VocabularyEditorView(*model, sceneDialogs(), holder);
        if (bulkOpen)
            view->setBulkEditorShown(true);
        else
            view->requestDeletion(1);
        return view;
    });
}

// Constructs Sheet from the model plus any extra arguments, and then makes the sheet the model's
// parent.
template<typename Sheet, typename... Arguments>
std::unique_ptr<QWidget> sheet(SceneVocabulary* model, Arguments&&... arguments)
{
    auto widget = std::make_unique<Sheet>(*model, std::forward<Arguments>(arguments)...);
    // Without this the model would have no owner, because the callers pass a null owner to
    // sampleVocabulary.
    model->setParent(widget.get());
    widget->setWindowModality(Qt::NonModal);
    widget->adjustSize();
    return widget;
}

VocabularyExchange::Package importedFile()
{
    // A CSV with a header and five rows, one of them with two aliases separated by '|'.
    const QByteArray bytes = "aliases,term\n"
                             "こーでっくす,Codex\n"
                             "くろーど|くろど,Claude\n"
                             "じぇみに,Gemini\n"
                             "ぱるろ,パルロ\n"
                             "あ=い,壊れた行\n";
    auto package = readExchangeFile(bytes, QStringLiteral("csv"));
    // If reading fails, an empty Package is used, so the scene still builds.
    return package ? *package : VocabularyExchange::Package{};
}

} // namespace

void addVocabularyScenes(Scenes& scenes)
{
    scenes.push_back({QStringLiteral("vocabulary-editor"), [](AppAppearance) { return editor(false); }});
    scenes.push_back({QStringLiteral("vocabulary-bulk-editor"), [](AppAppearance) { return editor(true); }});
    scenes.push_back({QStringLiteral("vocabulary-reset-notice"), [](AppAppearance) {
                          return page([](QWidget* holder) {
                              auto* model = new SceneVocabulary;
                              model->setParent(holder);
                              model->reset = SettingsFileNotes::vocabularyResetMessage(platform::SettingsRecovery{
                                  QStringLiteral("invalid JSON"),
                                  QStringLiteral("/home/user/.config/Parlo/settings.broken-20250114-093012.json")});
                              return new ui::VocabularyEditorView(*model, sceneDialogs(), holder);
                          });
                      }});

    scenes.push_back({QStringLiteral("vocabulary-entry-edit"), [](AppAppearance) {
                          SceneVocabulary* model = sampleVocabulary(nullptr);
                          // The sheet edits the first row of the sample dictionary as parsed.
                          const VocabularyDocument document(model->text);
                          return sheet<ui::VocabularyEntryEditSheet>(
                              model, ui::VocabularyEditDraft::picking(document, document.rows.first()));
                      }});
    scenes.push_back({QStringLiteral("vocabulary-import-file"), [](AppAppearance) {
                          SceneVocabulary* model = sampleVocabulary(nullptr);
                          return sheet<ui::VocabularyImportSheet>(
                              model, ui::VocabularyImportDraft::fromFile(importedFile(), model->text));
                      }});
    scenes.push_back({QStringLiteral("vocabulary-import-pack"), [](AppAppearance) {
                          SceneVocabulary* model = sampleVocabulary(nullptr);
                          return sheet<ui::VocabularyImportSheet>(
                              model, ui::VocabularyImportDraft::installing(OfficialVocabularyPacks::all()[3], model->text));
                      }});
    scenes.push_back({QStringLiteral("vocabulary-pack-replacement"), [](AppAppearance) {
                          SceneVocabulary* model = sampleVocabulary(nullptr);
                          const auto& pack = OfficialVocabularyPacks::all().first();
                          // An older copy of the first pack: version 1, holding only its first
                          // firstVersionCount entries.
                          auto older = pack;
                          older.package.version = 1;
                          older.package.entries = pack.package.entries.mid(0, pack.firstVersionCount);
                          // Installed into an empty dictionary, and then one personal line is
                          // appended after the pack's text.
                          const auto plan = DictionaryPacks::install(older, QString(), DictionaryPackLedger{});
                          model->text = plan.text + QStringLiteral("ぱるろ=Parlo\n");
                          model->ledger = plan.ledger;
                          // Plans replacing the older install with the current pack, over the text
                          // and ledger just built.
                          auto draft = ui::PackReplacementDraft::planning(pack, model->text, model->ledger);
                          return sheet<ui::PackReplacementSheet>(model, *draft);
                      }});
    scenes.push_back({QStringLiteral("vocabulary-pack-removal"), [](AppAppearance) {
                          return page([](QWidget* holder) {
                              SceneVocabulary* model = sampleVocabulary(holder);
                              auto* view = new ui::VocabularySharingView(*model, sceneDialogs(), true, holder);
                              // Removal starts for the first pack, which sampleVocabulary
                              // installed.
                              view->beginRemoval(OfficialVocabularyPacks::all().first());
                              return view;
                          });
                      }});
    scenes.push_back({QStringLiteral("vocabulary-export"), [](AppAppearance) {
                          SceneVocabulary* model = sampleVocabulary(nullptr);
                          // The export sheet gets only a draft built from the text, not the model,
                          // so the model is reparented by hand in the same way as in sheet().
                          auto widget = std::make_unique<ui::VocabularyExportSheet>(
                              ui::VocabularyExportDraft::fromDictionary(model->text), sceneDialogs());
                          model->setParent(widget.get());
                          widget->setWindowModality(Qt::NonModal);
                          widget->adjustSize();
                          return std::unique_ptr<QWidget>(std::move(widget));
                      }});
}

} // namespace parlo::screenshots
