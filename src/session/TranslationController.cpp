/*
 * Translates English into Japanese and keeps a history of translations. The hotkey capture, the
 * sample, the pasted field and the clipboard all lead to beginSelectionTranslation. That method
 * claims the phase and starts a run whose coroutine, runSelectionTranslation, resets the model's
 * translation fields, calls the translator, publishes the outcome and records it. All state the
 * view sees lives in AppModel fields. The three task handles track a clipboard wait, a
 * model-status query and an export. History loads, saves and deletes go through the store, and a
 * failed save becomes the history notice.
 */
#include "session/TranslationController.h"

#include "session/TranslationExport.h"

#include "core/Characters.h"
#include "core/Files.h"
#include "core/Formatting.h"
#include "core/Graphemes.h"
#include "platform/desktop/Clipboard.h"
#include "session/AppModel.h"
#include "session/Logging.h"
#include "session/RunIdentity.h"
#include "translation/LocalTranslator.h"
#include "translation/TranslationGlossary.h"
#include "translation/TranslationHistoryStore.h"
#include "translation/TranslationStatusTexts.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

// This is used as the appName of pasted and clipboard snapshots. translationSourceLabel,
// showsPasteBox and the run label compare against it to tell pasted text from a selection in
// another app.
const QString pastedMarker = QStringLiteral("貼り付け");
const QString sampleMarker = QStringLiteral("例文");
const QString sampleSentence = QStringLiteral("Do not send the email. The meeting starts at 3:30 PM on September 10.");
// validateTranslationInput measures this limit in graphemes, not UTF-16 units.
constexpr qsizetype longestInput = LocalTranslator::maximumSourceCharacters;

// Clipboard content marked as not to be kept: password managers' copies and
// short-lived data. The desktop's own hint counts like the pasteboard convention.
bool isRefusedClipboardType(const QString& type)
{
    // Built once on first use. A clipboard offering any one of these types is refused as a whole.
    static const QStringList refused{platform::concealedClipboardType, QStringLiteral("org.nspasteboard.TransientType"),
                                     platform::passwordManagerHintType};
    return refused.contains(type);
}

bool hasASCIILetter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        // Only a–z and A–Z below 128 count. A text made only of full-width letters such as "ＡＢＣ",
        // or only of digits and punctuation, has no English by this test.
        return c.unicode() < 128 && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
    });
}

// Pasted, clipboard and sample text come from Parlo itself.
SelectedTextSnapshot ownSnapshot(const QString& text, const QString& marker, qint32 ownPid)
{
    // windowTitle and pageURL stay empty, so the history and export of pasted or sample text carry
    // no page lines.
    SelectedTextSnapshot snapshot;
    snapshot.text = text;
    snapshot.appName = marker;
    snapshot.pid = ownPid;
    return snapshot;
}

} // namespace

TranslationController::TranslationController(AppModel& model, RunIdentity& run, LocalTranslator& translator,
                                             TranslationHistoryStore& historyStore)
    : model_(model)
    , run_(run)
    , translator_(translator)
    , historyStore_(historyStore)
{
}

// Both of these tasks capture this.
TranslationController::~TranslationController()
{
    clipboardWait_.cancel();
    exportTask_.cancel();
}

// ----- Entry points -----------------------------------------------------------------------------

void TranslationController::handleTranslateHotkey()
{
    // The hotkey does nothing unless idle, so no capture happens while something else runs.
    if (model_.phase.get() != VoicePhase::idle)
        return;
    SelectedTextCapture captured = model_.desktop.captureSelectedText();
    // A failed capture still starts a run; its error description becomes the status that
    // runSelectionTranslation shows as a failure.
    if (captured)
        beginSelectionTranslation(*captured, std::nullopt);
    else
        beginSelectionTranslation(std::nullopt, captured.error().description());
}

void TranslationController::beginSelectionTranslation(std::optional<SelectedTextSnapshot> snapshot,
                                                      std::optional<QString> errorText)
{
    if (!run_.current().advancePhase(PhaseEvent::translationStarted))
        return; // a session or operation runs
    // The new Run is captured by value and its task is held by run_. The phase is advanced first,
    // so a refused request never begins a run.
    const Run translation = run_.begin();
    run_.hold(core::spawn([controller = this, snapshot = std::move(snapshot), errorText = std::move(errorText),
                           translation]() -> QCoro::Task<void> {
        // Started in a later turn: one cancelled or replaced before then never begins, or
        // it would show itself as running over the outcome of the cancel.
        if (!translation.isCurrent())
            co_return;
        co_await controller->runSelectionTranslation(snapshot, errorText, translation);
        // The phase moves to ended only if it still can; a visual change is signalled only then.
        if (translation.advancePhase(PhaseEvent::ended))
            translation.notifyVisualChange();
    }));
}

void TranslationController::insertTranslationSample()
{
    if (model_.phase.get() != VoicePhase::idle)
        return;
    // The sample follows the same path as a selection. Its marker is not pastedMarker, so the run
    // says "選択した英文", while translationSourceLabel shows the marker followed by "で選択した英文".
    beginSelectionTranslation(ownSnapshot(sampleSentence, sampleMarker, model_.desktop.ownProcessId()), std::nullopt);
}

void TranslationController::translatePastedText()
{
    if (model_.phase.get() != VoicePhase::idle)
        return;
    // Passing false picks the field's wording for the error messages.
    const auto english = validateTranslationInput(model_.pastedEnglish.get(), false);
    if (!english) {
        model_.pasteNotice.set(english.error());
        return;
    }
    // The field is cleared only after validation succeeds, so refused text stays in the field to
    // be edited.
    model_.pastedEnglish.set({});
    model_.pasteNotice.set({});
    beginSelectionTranslation(ownSnapshot(*english, pastedMarker, model_.desktop.ownProcessId()), std::nullopt);
}

void TranslationController::translateClipboard()
{
    if (model_.phase.get() != VoicePhase::idle)
        return;
    if (!model_.desktop.clipboardRestorePending()) {
        translateClipboardNow();
        return;
    }
    // Until the user's clipboard is back it still holds the text Parlo pasted.
    model_.pasteNotice.set({});
    // A second clipboard request replaces a wait that is still pending.
    clipboardWait_.cancel();
    clipboardWait_ = core::spawn([lifetime = run_.lifetime(), controller = this](core::CancelToken token) -> QCoro::Task<void> {
        std::function<QCoro::Task<void>()> awaitRestore;
        // The restore function is read under the lifetime; if the model is gone, the task ends
        // without waiting.
        if (!lifetime.apply([&] { awaitRestore = controller->model_.desktop.awaitClipboardRestore; }))
            co_return;
        co_await awaitRestore();
        // After the restore, the token and the idle phase are checked again, because a session may
        // have begun during the wait.
        lifetime.apply(token, [&] {
            if (controller->model_.phase.get() != VoicePhase::idle)
                return;
            // The finished wait is forgotten before translating, so clearTranslation has nothing
            // left to cancel.
            controller->clipboardWait_ = {};
            controller->translateClipboardNow();
        });
    });
}

void TranslationController::translateClipboardNow()
{
    const QStringList types = model_.desktop.readClipboardTypes();
    // Only the type names are checked, and this happens before the text is read, so text from a
    // marked copy is never read.
    if (std::any_of(types.cbegin(), types.cend(), isRefusedClipboardType)) {
        model_.pasteNotice.set(
            u"クリップボードの内容はパスワードなど記録しない指定の付いたコピーのため、読み取りません。"
            u"翻訳する英文をコピーし直すか、欄に貼り付けてください。"_s);
        return;
    }
    const auto english = validateTranslationInput(model_.desktop.readClipboardText(), true);
    if (!english) {
        model_.pasteNotice.set(english.error());
        return;
    }
    model_.pasteNotice.set({});
    beginSelectionTranslation(ownSnapshot(*english, pastedMarker, model_.desktop.ownProcessId()), std::nullopt);
}

core::Expected<QString, QString> TranslationController::validateTranslationInput(const std::optional<QString>& text,
                                                                                 bool fromClipboard)
{
    // A missing text counts as empty. The trimmed text, not the raw one, is what gets translated.
    const QString trimmed = core::Characters::trimmedWhitespaceAndNewlines(text.value_or(QString()));
    if (trimmed.isEmpty()) {
        return core::unexpected(
            fromClipboard ? u"クリップボードに文字がありません。英文をコピーしてから、もう一度お試しください。"_s
                          : u"翻訳する英文を欄に貼り付けるか、入力してください。"_s);
    }
    if (!hasASCIILetter(trimmed)) {
        return core::unexpected(
            fromClipboard
                ? u"クリップボードの文字に英文が見当たりません。英文をコピーしてから、もう一度お試しください。"_s
                : u"欄の文字に英文が見当たりません。英語の文章を貼り付けてください。"_s);
    }
    // The checks run in order (empty, no English letter, too long) and return the first failure.
    // Counting graphemes means, for example, a flag emoji counts as one character.
    if (core::Graphemes::count(trimmed) > longestInput) {
        return core::unexpected((fromClipboard ? u"クリップボードの英文"_s : u"貼り付けた英文"_s)
                                + u"が長すぎます。"_s + core::Formatting::groupedInteger(longestInput)
                                + u"文字以内にしてください。"_s);
    }
    return trimmed;
}

// ----- The translation ----------------------------------------------------------------------------

QCoro::Task<void> TranslationController::runSelectionTranslation(std::optional<SelectedTextSnapshot> snapshot,
                                                                 std::optional<QString> errorText, Run run)
{
    // Every shown field is reset before anything else, so an earlier translation or notice never
    // appears beside the new source.
    model_.contextNote.set({});

    model_.translationSource.set(snapshot ? snapshot->text : QString());
    model_.translationAppName.set(snapshot ? snapshot->appName : QString());
    model_.translationPageTitle.set(snapshot ? snapshot->windowTitle : QString());
    model_.translationPageURL.set(snapshot ? snapshot->pageURL : QString());
    model_.translationText.set({});
    model_.translationFailed.set(false);
    model_.translationHistoryNotice.set({});
    model_.pasteNotice.set({});

    // The label depends only on the marker; sample text and captured text both say "選択した英文".
    const QString label = snapshot && snapshot->appName == pastedMarker ? u"貼り付けた英文"_s : u"選択した英文"_s;
    run.setStatus(label + u"を日本語に翻訳しています…"_s);
    model_.translationStatus.set(TranslationStatusTexts::translating());
    // Each run installs its own callback. Progress goes through run.apply, the same gate the
    // outcome uses below.
    translator_.setOnProgress([run, controller = this](int done, int total) {
        run.apply([&] { controller->showTranslationProgress(done, total); });
    });
    // The translation view is requested before the snapshot check, so a capture failure is shown
    // there as well.
    emit model_.translationShowRequested();
    run.notifyVisualChange();

    if (!snapshot) {
        model_.translationFailed.set(true);
        // If the capture gave no description, this fixed message is used instead.
        model_.translationStatus.set(errorText.value_or(
            u"選択した英文を取得できませんでした。英文が選択されていないか、このアプリが選択文字の取得に対応していない可能性があります。"_s));
        // The way round a missing selection is no way where nothing can be translated.
        const bool canTranslate = model_.translationAvailability.get() != TranslationAvailability::unsupported;
        run.setStatus(model_.translationStatus.get()
                      + (canTranslate ? u"コピーした英文や貼り付けた英文は、翻訳の表示で翻訳できます。"_s : QString()));
        co_return;
    }

    // A glossary that multiplies this text is left out, and the status says so.
    const auto glossed =
        TranslationGlossary::apply(TranslationGlossary::parse(model_.translationGlossary.get()), snapshot->text);
    // When the glossary gives nothing, the untouched text is translated and the status says no
    // glossary was used.
    const QString english = glossed ? glossed->first : snapshot->text;
    // Cancelling ends the run and stops the translator; a new operation begins another.
    const LocalTranslationResult result = co_await translator_.translateEnglishToJapanese(english);
    // The outcome is written through run.apply, as the progress callback is.
    run.apply([&] {
        if (result) {
            model_.translationText.set(*result);
            // The history keeps the snapshot's original text, not the glossed English sent to the
            // translator.
            recordTranslation(*snapshot, *result);
            model_.translationStatus.set(glossed ? TranslationStatusTexts::translated(glossed->second)
                                                 : TranslationStatusTexts::translatedWithoutGlossary());
            run.setStatus(label + u"を日本語に翻訳しました。翻訳の表示で確認できます。"_s);
        } else if (result.error().isCancellation()) {
            // Stopped by the translator itself while the session went on.
            model_.translationStatus.set(TranslationStatusTexts::cancelled());
            run.setStatus(model_.translationStatus.get());
        } else {
            model_.translationFailed.set(true);
            model_.translationStatus.set(result.error().message());
            run.setStatus(model_.translationStatus.get());
        }
    });
}

void TranslationController::showTranslationProgress(int done, int total)
{
    // Progress is shown only while translating, so a late callback cannot overwrite the final
    // status.
    if (model_.phase.get() == VoicePhase::translating)
        model_.translationStatus.set(TranslationStatusTexts::progress(done, total));
}

void TranslationController::clearTranslation()
{
    // Cancelling here keeps a pending clipboard wait from starting a translation after the view
    // was cleared.
    clipboardWait_.cancel();
    clipboardWait_ = {};
    model_.translationSource.set({});
    model_.translationText.set({});
    model_.translationAppName.set({});
    model_.translationPageTitle.set({});
    model_.translationPageURL.set({});
    model_.translationFailed.set(false);
    model_.translationHistoryNotice.set({});
    model_.pastedEnglish.set({});
    model_.pasteNotice.set({});
    // The status returns to the hint rather than to an empty line.
    model_.translationStatus.set(model_.translationHint());
}

core::TaskHandle<void> TranslationController::refreshTranslationModelStatus()
{
    // The newest refresh answers: an earlier one still asking lands nothing.
    modelStatusTask_.cancel();
    // The returned handle lets a caller await this particular refresh.
    modelStatusTask_ = core::spawn([lifetime = run_.lifetime(), controller = this](core::CancelToken token) -> QCoro::Task<void> {
        // Begun in a later turn: the translator goes with the graph the model belongs to.
        if (!lifetime.alive())
            co_return;
        const TranslationAvailability availability = co_await controller->translator_.backend().availability();
        lifetime.apply(token, [&] {
            controller->model_.translationAvailability.set(availability);
            controller->model_.translationModelStatus.set(TranslationStatusTexts::modelStatus(availability));
        });
    });
    return modelStatusTask_;
}

void TranslationController::reportPreparationFailed()
{
    // Whatever went wrong, the user can only try again.
    model_.translationModelStatus.set(TranslationStatusTexts::preparationFailed());
}

// ----- History ------------------------------------------------------------------------------------

void TranslationController::recordTranslation(const SelectedTextSnapshot& snapshot, const QString& translation)
{
    // With history off, nothing is recorded or saved.
    if (!model_.keepsTranslationHistory.get())
        return;
    const TranslationRecord record =
        TranslationRecord::make(snapshot.text, translation, snapshot.appName, snapshot.windowTitle, snapshot.pageURL);
    // The model's list is replaced first and then saved, so a failed save still leaves the entry
    // visible for this run.
    model_.translationHistory.set(TranslationHistoryStore::inserting(record, model_.translationHistory.get()));
    saveTranslationHistory(); // a failure becomes the history notice
}

bool TranslationController::showTranslationRecord(const QUuid& id)
{
    // A record cannot be shown while a run is using the translation view.
    if (model_.phase.get() != VoicePhase::idle)
        return false;
    const auto& records = model_.translationHistory.get();
    const auto found = std::find_if(records.cbegin(), records.cend(),
                                    [&id](const TranslationRecord& record) { return record.id == id; });
    if (found == records.cend())
        return false;
    // The record is copied so the fields below do not refer into the list while they are being
    // set.
    const TranslationRecord record = *found;
    model_.translationSource.set(record.source);
    model_.translationText.set(record.translation);
    model_.translationAppName.set(record.appName);
    model_.translationPageTitle.set(record.pageTitle);
    model_.translationPageURL.set(record.pageURL);
    model_.translationFailed.set(false);
    model_.translationHistoryNotice.set(record.truncationNote());
    model_.translationStatus.set(u"履歴の翻訳を表示しています。"_s);
    return true;
}

void TranslationController::deleteTranslationRecord(const QUuid& id)
{
    // The list is copied, filtered and set back. An unknown id leaves it unchanged, but it is
    // still saved.
    std::vector<TranslationRecord> records = model_.translationHistory.get();
    std::erase_if(records, [&id](const TranslationRecord& record) { return record.id == id; });
    model_.translationHistory.set(std::move(records));
    saveTranslationHistory();
}

void TranslationController::loadTranslationHistory()
{
    // The store moves an unreadable file aside and starts empty. One it could not move
    // stays as it is and is never written over; the user is told why nothing is listed.
    model_.translationHistory.set(historyStore_.load());
    // A notice is set only when the store kept an unreadable file in place.
    if (const auto& recovery = historyStore_.recovery(); recovery && recovery->kept())
        model_.translationHistoryNotice.set(recovery->message());
}

bool TranslationController::hasSavedTranslationHistory() const
{
    // This is true when the list has entries or the store has files. For example, an unreadable
    // file that was kept counts even though the list is empty.
    return !model_.translationHistory.get().empty() || historyStore_.hasFiles();
}

core::Expected<void> TranslationController::clearTranslationHistory()
{
    // The shown list is emptied even if removing the file fails; that failure is logged and
    // returned.
    model_.translationHistory.set({});
    const core::Expected<void> cleared = historyStore_.clear();
    if (!cleared)
        qCWarning(sessionLog) << "the translation history file could not be removed:" << cleared.error().message;
    return cleared;
}

void TranslationController::saveTranslationHistory()
{
    if (const auto saved = historyStore_.save(model_.translationHistory.get()); !saved)
        model_.translationHistoryNotice.set(saved.error().message);
}

void TranslationController::exportTranslation()
{
    // Without a shown translation, no dialog opens.
    if (model_.translationText.get().isEmpty())
        return;
    // What is shown when the user asks is what gets written, even if the view
    // changes while the dialog is open.
    const QByteArray content = translationExportText(model_.translationText.get(), model_.translationSource.get(),
                                          model_.translationPageTitle.get(), model_.translationPageURL.get())
                                   .toUtf8();
    // No run holds the export: the file chosen is written whatever runs meanwhile, but
    // its outcome yields the status line to any run begun while the dialog was open.
    exportTask_ = core::spawn([lifetime = run_.lifetime(), owner = run_.current(),
                               choose = model_.desktop.chooseExportLocation, content,
                               name = translationExportFileName(QDateTime::currentDateTime())]() -> QCoro::Task<void> {
        const std::optional<QString> path = co_await choose(name);
        // No path or an empty path means the dialog was dismissed, and nothing is written.
        if (!path || path->isEmpty())
            co_return;
        lifetime.apply([&] {
            // The file is written atomically, so a failed write does not leave half a file at the
            // path.
            const auto written = core::writeFileAtomically(*path, content);
            if (written)
                owner.setStatus(u"翻訳を書き出しました："_s + QFileInfo(*path).fileName());
            else
                owner.setStatus(u"翻訳を書き出せませんでした："_s + written.error().message);
        });
    });
}

// ----- View values --------------------------------------------------------------------------------

bool TranslationController::translationFailedWithoutSource() const
{
    // This describes a failure with no source while idle, such as a capture that found no
    // selection.
    return model_.translationFailed.get() && model_.translationSource.get().isEmpty()
        && model_.phase.get() == VoicePhase::idle;
}

bool TranslationController::showsPasteBox() const
{
    // The paste box is shown when there is no source, when the source was pasted, when the field
    // has text, or when a notice is showing.
    return model_.translationSource.get().isEmpty() || model_.translationAppName.get() == pastedMarker
        || !model_.pastedEnglish.get().isEmpty() || !model_.pasteNotice.get().isEmpty();
}

QString TranslationController::translationSourceLabel() const
{
    if (model_.translationAppName.get() == pastedMarker)
        return u"貼り付けた英文"_s;
    if (model_.translationAppName.get().isEmpty())
        return u"選択した英文"_s;
    // For example, an app named "X" gives "Xで選択した英文".
    return model_.translationAppName.get() + u"で選択した英文"_s;
}

} // namespace parlo
