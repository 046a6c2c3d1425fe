#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"
#include "core/Task.h"
#include "ui/settings/TranslationModelPreparation.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace parlo::platform {
class TranslationFramework;
}

namespace parlo::ui {

class ParloFoldout;
class StyledLabel;
class TranslationSettingsModel;

// The translation block of the settings page: the switch for the spoken translate
// command, the glossary editor, the translation model's status with "翻訳を試す" and
// the prepare button, and a folded usage guide. Showing it refreshes the model status;
// the prepare button runs one preparation of the English and Japanese models at a time
// and afterwards refreshes the status, or says that it did not complete. The settings
// page disables the whole section while the session is busy. Main thread only.
class TranslationSettingsSection : public QWidget {
    Q_OBJECT

public:
    // Downloads (prepares) the English and Japanese translation models; ends with
    // nothing once they are installed, or an error.
    using Prepare = std::function<QCoro::Task<core::Expected<void>>(core::CancelToken)>;

    TranslationSettingsSection(TranslationSettingsModel& model, Prepare prepare, QWidget* parent = nullptr);
    ~TranslationSettingsSection() override;

    const TranslationModelPreparation& preparation() const { return preparation_; }
    QCheckBox* selectionTranslationSwitch() const { return switch_; }
    QPlainTextEdit* glossaryEditor() const { return glossary_; }
    StyledLabel* modelStatusLabel() const { return status_; }
    QPushButton* tryButton() const { return try_; }
    QPushButton* prepareButton() const { return prepare_; }
    // "このコンピューターで翻訳します。…": hidden where translation is not available.
    StyledLabel* whereCaption() const { return whereCaption_; }
    ParloFoldout* usageGuide() const { return guide_; }

    // The prepare button's action.
    void prepareModel();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    // The last status refresh found no way to translate here.
    bool isUnavailable() const;

    TranslationSettingsModel& model_;
    Prepare prepareModels_;
    TranslationModelPreparation preparation_;
    core::TaskHandle<void> statusRefresh_;
    core::TaskHandle<void> preparationRun_;

    QCheckBox* switch_;
    QPlainTextEdit* glossary_;
    StyledLabel* status_;
    QPushButton* try_;
    QPushButton* prepare_;
    StyledLabel* whereCaption_;
    ParloFoldout* guide_;
};

// The preparation of the translation engine's English-to-Japanese models.
TranslationSettingsSection::Prepare frameworkPreparation(std::shared_ptr<platform::TranslationFramework> framework);

} // namespace parlo::ui
