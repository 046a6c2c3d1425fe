#include "session/AppModel.h"

#include "core/Characters.h"
#include "core/Formatting.h"
#include "core/Graphemes.h"
#include "platform/desktop/Clipboard.h"
#include "translation/LocalTranslator.h"
#include "translation/TranslationGlossary.h"
#include "translation/TranslationHistoryStore.h"
#include "translation/TranslationStatusTexts.h"

#include <QPointer>

#include <algorithm>

namespace parlo {

namespace {

const QString pastedMarker = QStringLiteral("貼り付け");
const QString sampleMarker = QStringLiteral("例文");
const QString sampleSentence = QStringLiteral("Do not send the email. The meeting starts at 3:30 PM on September 10.");
constexpr qsizetype longestInput = LocalTranslator::maximumSourceCharacters;

// Clipboard content marked as not to be kept: password managers' copies and
// short-lived data. The desktop's own hint counts like the pasteboard convention.
bool isRefusedClipboardType(const QString& type)
{
    static const QStringList refused{platform::concealedClipboardType,
                                     QStringLiteral("org.nspasteboard.TransientType"),
                                     platform::passwordManagerHintType};
    return refused.contains(type);
}

bool hasASCIILetter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 128 && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
    });
}

// Pasted, clipboard and sample text come from Parlo itself.
SelectedTextSnapshot ownSnapshot(const QString& text, const QString& marker, qint32 ownPid)
{
    SelectedTextSnapshot snapshot;
    snapshot.text = text;
    snapshot.appName = marker;
    snapshot.pid = ownPid;
    return snapshot;
}

} // namespace

// ----- Entry points -----------------------------------------------------------------------------

void AppModel::handleTranslateHotkey()
{
    if (phase.get() != VoicePhase::idle)
        return;
    SelectedTextCapture captured = desktop.captureSelectedText();
    if (captured)
        beginSelectionTranslation(*captured, std::nullopt);
    else
        beginSelectionTranslation(std::nullopt, captured.error().description());
}

void AppModel::beginSelectionTranslation(std::optional<SelectedTextSnapshot> snapshot, std::optional<QString> errorText)
{
    runID = QUuid::createUuid();
    const QUuid sessionID = runID;
    advancePhase(PhaseEvent::translationStarted);
    const QPointer<AppModel> self(this);
    operation = core::spawn([self, snapshot = std::move(snapshot), errorText = std::move(errorText),
                             sessionID]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        co_await self->runSelectionTranslation(snapshot, errorText, sessionID);
        if (!self || self->runID != sessionID)
            co_return;
        self->advancePhase(PhaseEvent::ended);
        self->notifyVisualChange();
    });
}

void AppModel::insertTranslationSample()
{
    if (phase.get() != VoicePhase::idle)
        return;
    beginSelectionTranslation(ownSnapshot(sampleSentence, sampleMarker, desktop.ownProcessId()), std::nullopt);
}

void AppModel::translatePastedText()
{
    if (phase.get() != VoicePhase::idle)
        return;
    const auto english = validateTranslationInput(pastedEnglish.get(), false);
    if (!english) {
        pasteNotice.set(english.error());
        return;
    }
    pastedEnglish.set({});
    pasteNotice.set({});
    beginSelectionTranslation(ownSnapshot(*english, pastedMarker, desktop.ownProcessId()), std::nullopt);
}

void AppModel::translateClipboard()
{
    if (phase.get() != VoicePhase::idle)
        return;
    if (!desktop.clipboardRestorePending()) {
        translateClipboardNow();
        return;
    }
    // Until the user's clipboard is back it still holds the text Parlo pasted.
    pasteNotice.set({});
    clipboardWait.cancel();
    const QPointer<AppModel> self(this);
    clipboardWait = core::spawn([self](core::CancelToken token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        const auto awaitRestore = self->desktop.awaitClipboardRestore;
        co_await awaitRestore();
        if (!self || token.isCancelled() || self->phase.get() != VoicePhase::idle)
            co_return;
        self->clipboardWait = {};
        self->translateClipboardNow();
    });
}

void AppModel::translateClipboardNow()
{
    const QStringList types = desktop.readClipboardTypes();
    if (std::any_of(types.cbegin(), types.cend(), isRefusedClipboardType)) {
        pasteNotice.set(u"クリップボードの内容はパスワードなど記録しない指定の付いたコピーのため、読み取りません。"
                        u"翻訳する英文をコピーし直すか、欄に貼り付けてください。"_qs);
        return;
    }
    const auto english = validateTranslationInput(desktop.readClipboardText(), true);
    if (!english) {
        pasteNotice.set(english.error());
        return;
    }
    pasteNotice.set({});
    beginSelectionTranslation(ownSnapshot(*english, pastedMarker, desktop.ownProcessId()), std::nullopt);
}

core::Expected<QString, QString> AppModel::validateTranslationInput(const std::optional<QString>& text,
                                                                   bool fromClipboard)
{
    const QString trimmed = core::Characters::trimmedWhitespaceAndNewlines(text.value_or(QString()));
    if (trimmed.isEmpty()) {
        return core::unexpected(fromClipboard
                                    ? u"クリップボードに文字がありません。英文をコピーしてから、もう一度お試しください。"_qs
                                    : u"翻訳する英文を欄に貼り付けるか、入力してください。"_qs);
    }
    if (!hasASCIILetter(trimmed)) {
        return core::unexpected(fromClipboard
                                    ? u"クリップボードの文字に英文が見当たりません。英文をコピーしてから、もう一度お試しください。"_qs
                                    : u"欄の文字に英文が見当たりません。英語の文章を貼り付けてください。"_qs);
    }
    if (core::Graphemes::count(trimmed) > longestInput) {
        return core::unexpected((fromClipboard ? u"クリップボードの英文"_qs : u"貼り付けた英文"_qs) + u"が長すぎます。"_qs
                                + core::Formatting::groupedInteger(longestInput) + u"文字以内にしてください。"_qs);
    }
    return trimmed;
}

// ----- The translation ----------------------------------------------------------------------------

QCoro::Task<void> AppModel::runSelectionTranslation(std::optional<SelectedTextSnapshot> snapshot,
                                                    std::optional<QString> errorText, QUuid sessionID)
{
    const QPointer<AppModel> self(this);
    stopWindowCapture();
    contextNote.set({});
    target.reset(); // a translation never pastes

    translationSource.set(snapshot ? snapshot->text : QString());
    translationAppName.set(snapshot ? snapshot->appName : QString());
    translationPageTitle.set(snapshot ? snapshot->windowTitle : QString());
    translationPageURL.set(snapshot ? snapshot->pageURL : QString());
    translationText.set({});
    translationFailed.set(false);
    translationHistoryNotice.set({});
    pasteNotice.set({});
    advancePhase(PhaseEvent::translationStarted);

    const QString label = snapshot && snapshot->appName == pastedMarker ? u"貼り付けた英文"_qs : u"選択した英文"_qs;
    status.set(label + u"を日本語に翻訳しています…"_qs);
    translationStatus.set(TranslationStatusTexts::translating());
    translator_.setOnProgress([self](int done, int total) {
        if (self)
            self->showTranslationProgress(done, total);
    });
    emit translationShowRequested();
    notifyVisualChange();

    if (!snapshot) {
        translationFailed.set(true);
        translationStatus.set(errorText.value_or(
            u"選択した英文を取得できませんでした。英文が選択されていないか、このアプリが選択文字の取得に対応していない可能性があります。"_qs));
        status.set(translationStatus.get() + u"コピーした英文や貼り付けた英文は、翻訳の表示で翻訳できます。"_qs);
        co_return;
    }

    // A glossary that multiplies this text is left out, and the status says so.
    const auto glossed = TranslationGlossary::apply(TranslationGlossary::parse(translationGlossary.get()), snapshot->text);
    const QString english = glossed ? glossed->first : snapshot->text;
    // Cancelling renews runID and stops the translator; a new operation renews runID.
    const LocalTranslationResult result = co_await translator_.translateEnglishToJapanese(english);
    if (!self || self->runID != sessionID)
        co_return;
    if (result) {
        translationText.set(*result);
        recordTranslation(*snapshot, *result);
        translationStatus.set(glossed ? TranslationStatusTexts::translated(glossed->second)
                                      : TranslationStatusTexts::translatedWithoutGlossary());
        status.set(label + u"を日本語に翻訳しました。翻訳の表示で確認できます。"_qs);
        co_return;
    }
    if (result.error().isCancellation()) {
        // Stopped by the translator itself while the session went on.
        translationStatus.set(TranslationStatusTexts::cancelled());
        status.set(translationStatus.get());
        co_return;
    }
    translationFailed.set(true);
    translationStatus.set(result.error().message());
    status.set(translationStatus.get());
}

void AppModel::showTranslationProgress(int done, int total)
{
    if (phase.get() == VoicePhase::translating)
        translationStatus.set(TranslationStatusTexts::progress(done, total));
}

void AppModel::clearTranslation()
{
    if (phase.get() == VoicePhase::translating)
        cancelOperation();
    clipboardWait.cancel();
    clipboardWait = {};
    translationSource.set({});
    translationText.set({});
    translationAppName.set({});
    translationPageTitle.set({});
    translationPageURL.set({});
    translationFailed.set(false);
    translationHistoryNotice.set({});
    pastedEnglish.set({});
    pasteNotice.set({});
    translationStatus.set(translationHint());
}

core::TaskHandle<void> AppModel::refreshTranslationModelStatus()
{
    const QPointer<AppModel> self(this);
    modelStatusTask_ = core::spawn([self]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        const TranslationAvailability availability = co_await self->translator_.backend().availability();
        if (self)
            self->translationModelStatus.set(TranslationStatusTexts::modelStatus(availability));
    });
    return modelStatusTask_;
}

// ----- History ------------------------------------------------------------------------------------

void AppModel::recordTranslation(const SelectedTextSnapshot& snapshot, const QString& translation)
{
    if (!keepsTranslationHistory.get())
        return;
    const TranslationRecord record = TranslationRecord::make(snapshot.text, translation, snapshot.appName,
                                                             snapshot.windowTitle, snapshot.pageURL);
    translationHistory.set(TranslationHistoryStore::inserting(record, translationHistory.get()));
    saveTranslationHistory(); // a failure becomes the history notice
}

bool AppModel::showTranslationRecord(const QUuid& id)
{
    if (phase.get() != VoicePhase::idle)
        return false;
    const auto& records = translationHistory.get();
    const auto found = std::find_if(records.cbegin(), records.cend(),
                                    [&id](const TranslationRecord& record) { return record.id == id; });
    if (found == records.cend())
        return false;
    const TranslationRecord record = *found;
    translationSource.set(record.source);
    translationText.set(record.translation);
    translationAppName.set(record.appName);
    translationPageTitle.set(record.pageTitle);
    translationPageURL.set(record.pageURL);
    translationFailed.set(false);
    translationHistoryNotice.set(record.truncationNote());
    translationStatus.set(u"履歴の翻訳を表示しています。"_qs);
    return true;
}

void AppModel::deleteTranslationRecord(const QUuid& id)
{
    std::vector<TranslationRecord> records = translationHistory.get();
    std::erase_if(records, [&id](const TranslationRecord& record) { return record.id == id; });
    translationHistory.set(std::move(records));
    saveTranslationHistory();
}

// ----- View values --------------------------------------------------------------------------------

bool AppModel::translationFailedWithoutSource() const
{
    return translationFailed.get() && translationSource.get().isEmpty() && phase.get() == VoicePhase::idle;
}

bool AppModel::showsPasteBox() const
{
    return translationSource.get().isEmpty() || translationAppName.get() == pastedMarker
        || !pastedEnglish.get().isEmpty() || !pasteNotice.get().isEmpty();
}

QString AppModel::translationSourceLabel() const
{
    if (translationAppName.get() == pastedMarker)
        return u"貼り付けた英文"_qs;
    if (translationAppName.get().isEmpty())
        return u"選択した英文"_qs;
    return translationAppName.get() + u"で選択した英文"_qs;
}

} // namespace parlo
