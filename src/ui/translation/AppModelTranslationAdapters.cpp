/*
 * Adapts the application model to the interfaces of the translation window and the translation
 * settings. Each adapter holds a reference to the AppModel, reads its fields when asked, and
 * forwards each request to the matching model method. Both adapters relay the model's changed
 * signal as their own, so a view refreshes by pulling new values after any model change. The two
 * factory functions build an adapter without a parent, build the widget over it, and then make the
 * widget its parent, so the adapter is deleted with the widget. The model must outlive both.
 */
#include "ui/translation/AppModelTranslationAdapters.h"

#include "platform/translation/TranslationFrameworkFactory.h"
#include "session/AppModel.h"
#include "ui/settings/TranslationSettingsSection.h"
#include "ui/translation/TranslationView.h"

namespace parlo::ui {

AppModelTranslationView::AppModelTranslationView(AppModel& model, QObject* parent)
    : TranslationViewModel(parent)
    , model_(model)
{
    // Every model change is relayed, whether or not it touches translation, and the view then
    // re-reads everything through snapshot().
    connect(&model_, &AppModel::changed, this, &TranslationViewModel::changed);
}

TranslationWindowSnapshot AppModelTranslationView::snapshot() const
{
    // Stored fields are copied as they are now, and the derived ones are computed from the model
    // at this moment, so the view gets one consistent value.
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
    snapshot.translationFailedWithoutSource = model_.translationFailedWithoutSource();
    snapshot.showsPasteBox = model_.showsPasteBox();
    snapshot.translationSourceLabel = model_.translationSourceLabel();
    // Only the unsupported state makes the window unavailable; any other availability, including
    // none yet, counts as available here.
    snapshot.translationUnavailable = model_.translationAvailability.get() == TranslationAvailability::unsupported;
    // Only whether the history is empty goes into the snapshot; the full list comes from
    // translationHistory().
    snapshot.hasTranslationHistory = !model_.translationHistory.get().empty();
    return snapshot;
}

std::vector<TranslationRecord> AppModelTranslationView::translationHistory() const
{
    return model_.translationHistory.get();
}

void AppModelTranslationView::setPastedEnglish(const QString& text)
{
    model_.pastedEnglish.set(text);
}

void AppModelTranslationView::translatePastedText()
{
    model_.translatePastedText();
}

void AppModelTranslationView::translateClipboard()
{
    model_.translateClipboard();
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
    return model_.showTranslationRecord(id);
}

void AppModelTranslationView::deleteTranslationRecord(const QUuid& id)
{
    model_.deleteTranslationRecord(id);
}

void AppModelTranslationView::refreshTranslationAvailability()
{
    // Runs the same model refresh the settings section awaits, but the window's caller does not
    // wait for it to finish.
    model_.refreshTranslationModelStatus();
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

void AppModelTranslationSettings::reportTranslationPreparationFailed()
{
    model_.reportTranslationPreparationFailed();
}

std::optional<TranslationAvailability> AppModelTranslationSettings::translationAvailability() const
{
    return model_.translationAvailability.get();
}

void AppModelTranslationSettings::insertTranslationSample()
{
    model_.insertTranslationSample();
}

QCoro::Task<void> AppModelTranslationSettings::refreshTranslationModelStatus()
{
    // Finishes only when the model's refresh finishes, so the settings section can await the new
    // status.
    co_await model_.refreshTranslationModelStatus();
}

// The adapter joins the view's children after the view was built, so it goes last.
TranslationView* makeTranslationView(AppModel& model, QWidget* parent)
{
    // Made without a parent because the view needs the adapter by reference while it is being
    // built.
    auto* adapter = new AppModelTranslationView(model);
    auto* view = new TranslationView(*adapter, parent);
    // From here the view owns the adapter and deletes it with itself.
    adapter->setParent(view);
    return view;
}

TranslationSettingsSection* makeTranslationSettingsSection(
    AppModel& model, std::shared_ptr<platform::TranslationFramework> framework, QWidget* parent)
{
    // When no framework is given, this platform's default is made for the section's prepare
    // button.
    if (!framework)
        framework = platform::makeTranslationFramework();
    auto* adapter = new AppModelTranslationSettings(model);
    // The framework is moved into its preparation, so this function keeps no reference to it.
    auto* section = new TranslationSettingsSection(*adapter, frameworkPreparation(std::move(framework)), parent);
    // As with the view, the section becomes the adapter's owner only after it exists.
    adapter->setParent(section);
    return section;
}

} // namespace parlo::ui
