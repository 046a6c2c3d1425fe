/*
 * Adapts AppModel to the interfaces of the translation window and the translation settings. Each
 * adapter keeps a reference to the model and re-emits the model's changed signal as its own. Reads
 * copy the model's published fields, and setters write those fields back. The two factories build
 * each view over a new adapter and then reparent the adapter under the view, so the adapter is
 * deleted with the view. The model must outlive both.
 */
#include "ui/AppModelTranslation.h"

#include "platform/TranslationFrameworkFactory.h"
#include "session/AppModel.h"
#include "ui/TranslationSettingsSection.h"
#include "ui/TranslationView.h"

namespace parlo::ui {

// The model's operations for pasted and copied text, saved records, the sample and the
// model status arrive separately from these views. Each forwarder below calls the
// model's operation when the model declares it and otherwise does nothing (and the
// derived values are worked out here from the published fields), so the views work as
// soon as the model gains them, without a change here.
namespace {

// The app name that marks a source as pasted. The sourceLabel and showsPasteBox fallbacks compare
// against it.
const QString pastedMarker = QStringLiteral("貼り付け");

template<typename M>
bool failedWithoutSource(const M& model)
{
    // The requires-expression is checked at compile time, so only one branch is compiled. The
    // fallback counts a failure as sourceless only when the source is empty and the phase is idle.
    if constexpr (requires { model.translationFailedWithoutSource(); })
        return model.translationFailedWithoutSource();
    else
        return model.translationFailed.get() && model.translationSource.get().isEmpty()
            && model.phase.get() == VoicePhase::idle;
}

template<typename M>
bool showsPasteBox(const M& model)
{
    if constexpr (requires { model.showsPasteBox(); })
        return model.showsPasteBox();
    else
        return model.translationSource.get().isEmpty() || model.translationAppName.get() == pastedMarker
            || !model.pastedEnglish.get().isEmpty() || !model.pasteNotice.get().isEmpty();
}

template<typename M>
QString sourceLabel(const M& model)
{
    if constexpr (requires { model.translationSourceLabel(); }) {
        return model.translationSourceLabel();
    } else {
        const QString& app = model.translationAppName.get();
        // Example: the app name "Editor" gives "Editorで選択した英文"; an empty name gives the generic
        // label.
        if (app == pastedMarker)
            return QStringLiteral("貼り付けた英文");
        if (app.isEmpty())
            return QStringLiteral("選択した英文");
        return app + QStringLiteral("で選択した英文");
    }
}

template<typename M>
constexpr bool translatesText = requires(M& model) { model.translatePastedText(); };

template<typename M>
void translatePasted(M& model)
{
    if constexpr (requires { model.translatePastedText(); })
        model.translatePastedText();
}

template<typename M>
void translateCopied(M& model)
{
    if constexpr (requires { model.translateClipboard(); })
        model.translateClipboard();
}

template<typename M>
bool showRecord(M& model, const QUuid& id)
{
    if constexpr (requires { model.showTranslationRecord(id); })
        return model.showTranslationRecord(id);
    else
        return false;
}

template<typename M>
void deleteRecord(M& model, const QUuid& id)
{
    if constexpr (requires { model.deleteTranslationRecord(id); })
        model.deleteTranslationRecord(id);
}

template<typename M>
void translateSample(M& model)
{
    if constexpr (requires { model.insertTranslationSample(); })
        model.insertTranslationSample();
}

template<typename M>
QCoro::Task<void> refreshModelStatus(M& model)
{
    if constexpr (requires { model.refreshTranslationModelStatus(); })
        co_await model.refreshTranslationModelStatus();
    // The co_return keeps this function a coroutine even when the co_await branch is compiled out.
    // In that case the task completes without suspending.
    co_return;
}

} // namespace

AppModelTranslationView::AppModelTranslationView(AppModel& model, QObject* parent)
    : TranslationViewModel(parent)
    , model_(model)
{
    // Signal-to-signal forwarding: every model change is re-emitted as the view model's changed.
    connect(&model_, &AppModel::changed, this, &TranslationViewModel::changed);
}

bool AppModelTranslationView::modelTranslates()
{
    return translatesText<AppModel>;
}

TranslationWindowSnapshot AppModelTranslationView::snapshot() const
{
    TranslationWindowSnapshot snapshot;
    snapshot.phase = model_.phase.get();
    snapshot.isCancelling = model_.isCancelling.get();
    snapshot.translationSource = model_.translationSource.get();
    snapshot.translationText = model_.translationText.get();
    snapshot.translationStatus = model_.translationStatus.get();
    snapshot.translationFailed = model_.translationFailed.get();
    snapshot.translationHistoryNotice = model_.translationHistoryNotice.get();
    snapshot.translationPageTitle = model_.translationPageTitle.get();
    snapshot.translationPageURL = model_.translationPageURL.get();
    snapshot.keepsTranslationHistory = model_.keepsTranslationHistory.get();
    snapshot.pastedEnglish = model_.pastedEnglish.get();
    snapshot.pasteNotice = model_.pasteNotice.get();
    // These three derived values use the model's own members when it declares them, and the
    // fallbacks above otherwise.
    snapshot.translationFailedWithoutSource = failedWithoutSource(model_);
    snapshot.showsPasteBox = showsPasteBox(model_);
    snapshot.translationSourceLabel = sourceLabel(model_);
    return snapshot;
}

std::vector<TranslationRecord> AppModelTranslationView::translationHistory() const
{
    return model_.translationHistory.get();
}

void AppModelTranslationView::setPastedEnglish(const QString& text)
{
    // Writes the model's field directly instead of keeping a copy in the adapter.
    model_.pastedEnglish.set(text);
}

void AppModelTranslationView::translatePastedText()
{
    translatePasted(model_);
}

void AppModelTranslationView::translateClipboard()
{
    translateCopied(model_);
}

void AppModelTranslationView::cancelOperation()
{
    model_.cancelOperation();
}

void AppModelTranslationView::exportTranslation()
{
    model_.exportTranslation();
}

bool AppModelTranslationView::showTranslationRecord(const QUuid& id)
{
    return showRecord(model_, id);
}

void AppModelTranslationView::deleteTranslationRecord(const QUuid& id)
{
    deleteRecord(model_, id);
}

AppModelTranslationSettings::AppModelTranslationSettings(AppModel& model, QObject* parent)
    : TranslationSettingsModel(parent)
    , model_(model)
{
    connect(&model_, &AppModel::changed, this, &TranslationSettingsModel::changed);
}

bool AppModelTranslationSettings::selectionTranslationEnabled() const
{
    return model_.selectionTranslationEnabled.get();
}

void AppModelTranslationSettings::setSelectionTranslationEnabled(bool enabled)
{
    model_.selectionTranslationEnabled.set(enabled);
}

QString AppModelTranslationSettings::translationGlossary() const
{
    return model_.translationGlossary.get();
}

void AppModelTranslationSettings::setTranslationGlossary(const QString& text)
{
    model_.translationGlossary.set(text);
}

QString AppModelTranslationSettings::translationModelStatus() const
{
    return model_.translationModelStatus.get();
}

void AppModelTranslationSettings::setTranslationModelStatus(const QString& text)
{
    model_.translationModelStatus.set(text);
}

void AppModelTranslationSettings::insertTranslationSample()
{
    translateSample(model_);
}

QCoro::Task<void> AppModelTranslationSettings::refreshTranslationModelStatus()
{
    // Hands back the task from the forwarder for the caller to await.
    return refreshModelStatus(model_);
}

// The adapter joins the view's children after the view was built, so it goes last.
TranslationView* makeTranslationView(AppModel& model, QWidget* parent)
{
    // Created without a parent because the view must be given the adapter when it is built.
    auto* adapter = new AppModelTranslationView(model);
    auto* view = new TranslationView(*adapter, parent);
    // Reparenting makes the view own the adapter, so deleting the view deletes it too.
    adapter->setParent(view);
    return view;
}

TranslationSettingsSection* makeTranslationSettingsSection(
    AppModel& model, std::shared_ptr<platform::TranslationFramework> framework, QWidget* parent)
{
    // A null framework is replaced by the platform's default one before preparation is set up.
    if (!framework)
        framework = platform::makeTranslationFramework();
    auto* adapter = new AppModelTranslationSettings(model);
    auto* section = new TranslationSettingsSection(*adapter, frameworkPreparation(std::move(framework)), parent);
    // As in makeTranslationView, the section now owns the adapter.
    adapter->setParent(section);
    return section;
}

} // namespace parlo::ui
