/*
 * Gives AppModel three finishing tasks: drafting a mail reply from spoken text, reporting a failed
 * selection translation, and opening a new mail draft from the transcript. draftReply asks the
 * polisher for a reply first. If that yields no text, it polishes the dictation itself in email
 * style. Both paths are formatted through the stored email format.
 */
#include "session/AppModel.h"

#include "polishing/TextPolisher.h"
#include "vocabulary/Vocabulary.h"

#include <QPointer>

// Provisional bodies of the three session kinds the finishing pipeline hands over to:
// mail reply drafting, translation of the session's selection and new mail. Their full
// versions (sources, history, subjects, mail application) replace this file.

namespace parlo {

QCoro::Task<PolishResult> AppModel::draftReply(QString spokenText, ReplySource source)
{
    // Guards the model across the awaits: if it is destroyed while the polisher works, an empty
    // result is returned and no member is touched.
    const QPointer<AppModel> self(this);
    const EmailFormat format = emailFormat.get();
    const QString instructions = format.styleInstructions(customInstructions.get());
    PolishResult draft = co_await polisher_.draftMailReply(source, spokenText, format.tone, instructions);
    if (!self)
        co_return PolishResult{};
    // Only a reply to a mail source names a recipient in the formatted body; any other source gets
    // none.
    const std::optional<QString> recipient =
        source.kind == ReplySource::Kind::appleMail ? source.senderName() : std::nullopt;
    if (!draft.text.isEmpty())
        co_return PolishResult{format.formatBody(draft.text, recipient, true, true), draft.usedAI, draft.note, false};
    // Fallback when no reply text came back: what was said is polished as an email, using the
    // active dictionary terms and no surrounding or screen text.
    const PolishContext context{.appName = source.appName,
                                .surroundingText = {},
                                .dictionaryTerms = parseVocabulary(activeDictionaryText()).terms(),
                                .customInstructions = instructions,
                                .screenText = {},
                                .uncertainWords = {}};
    const PolishResult polished = co_await polisher_.polish(spokenText, PolishStyle::email, context, true);
    // Any note from the failed draft is kept in front of the fallback notice, joined by a space.
    // The second field, which the success path fills from draft.usedAI, is false here.
    const QString note = (draft.note.isEmpty() ? QString() : draft.note + u" "_qs)
        + u"返信文を作れなかったため、話した内容だけを整えました。"_qs;
    co_return PolishResult{format.formatBody(polished.text, recipient, true, true), false, note, false};
}

QCoro::Task<void> AppModel::runSelectionTranslation(std::optional<SelectedTextSnapshot> snapshot,
                                                    std::optional<QString> errorText, QUuid sessionID)
{
    // Writes the error only when the session is still the current run, no snapshot was taken and
    // an error text exists; otherwise nothing changes.
    if (runID == sessionID && !snapshot && errorText)
        translationStatus.set(*errorText);
    co_return;
}

QCoro::Task<bool> AppModel::composeNewMail()
{
    const QString body = transcript.get();
    // The email format derives the subject from the body, and the result is what opening the
    // mailto draft reports.
    co_return desktop.openMailtoDraft(emailFormat.get().derivedSubject(body), body);
}

} // namespace parlo
