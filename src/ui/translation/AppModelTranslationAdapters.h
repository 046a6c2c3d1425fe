#pragma once

#include "ui/translation/TranslationViewModel.h"

#include <memory>

class QWidget;

namespace parlo {
class AppModel;
}

namespace parlo::platform {
class TranslationFramework;
}

namespace parlo::ui {

// The translation window over the application model: reads its translation fields and
// forwards the window's requests to it. It announces every change of the model.
class AppModelTranslationView final : public TranslationViewModel {
    Q_OBJECT

public:
    explicit AppModelTranslationView(AppModel& model, QObject* parent = nullptr);

    TranslationWindowSnapshot snapshot() const override;
    std::vector<TranslationRecord> translationHistory() const override;
    void setPastedEnglish(const QString& text) override;
    void translatePastedText() override;
    void translateClipboard() override;
    void cancelOperation() override;
    void exportTranslation() override;
    bool showTranslationRecord(const QUuid& id) override;
    void deleteTranslationRecord(const QUuid& id) override;
    void refreshTranslationAvailability() override;

private:
    AppModel& model_;
};

// The translation settings over the application model.
class AppModelTranslationSettings final : public TranslationSettingsModel {
    Q_OBJECT

public:
    explicit AppModelTranslationSettings(AppModel& model, QObject* parent = nullptr);

    bool selectionTranslationEnabled() const override;
    void setSelectionTranslationEnabled(bool enabled) override;
    QString translationGlossary() const override;
    void setTranslationGlossary(const QString& text) override;
    QString translationModelStatus() const override;
    void reportTranslationPreparationFailed() override;
    std::optional<TranslationAvailability> translationAvailability() const override;
    void insertTranslationSample() override;
    QCoro::Task<void> refreshTranslationModelStatus() override;

private:
    AppModel& model_;
};

class TranslationSettingsSection;
class TranslationView;

// The translation window's view over the model, owning its adapter. Its closeRequested
// is the shell's cue to clear the translation and hide the view.
TranslationView* makeTranslationView(AppModel& model, QWidget* parent = nullptr);

// The translation settings section over the model, owning its adapter; the prepare
// button prepares the models of `framework` (this platform's engine when none is given).
TranslationSettingsSection* makeTranslationSettingsSection(
    AppModel& model, std::shared_ptr<platform::TranslationFramework> framework = {}, QWidget* parent = nullptr);

} // namespace parlo::ui
