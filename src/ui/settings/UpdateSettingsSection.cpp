/*
 * Builds the app-update rows from an AppUpdates object and keeps them in step with it. The
 * constructor lays out the headline, the status label and the check button, and adds the two
 * automatic toggles and their caption only when updates are configured. It then connects the
 * object's changed signal to refresh. refresh copies the status text, whether a check can start
 * and, if the toggles exist, their states from the object.
 */
#include "ui/settings/UpdateSettingsSection.h"

#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/settings/SettingsControls.h"
#include "updates/AppUpdates.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

UpdateSettingsSection::UpdateSettingsSection(AppUpdates& updates, QWidget* parent)
    : QWidget(parent)
    , updates_(updates)
{
    auto* column = settingsColumn(this, 12);
    column->addWidget(new StyledLabel(u"アプリの更新"_s, TextStyles::headline(), PaletteColor::text, this));
    status_ = wrappingLabel({}, TextStyles::subheadline(), PaletteColor::secondaryText, this);
    status_->setObjectName(u"updateStatus"_s);
    column->addWidget(status_);
    check_ = new QPushButton(u"アップデートを確認"_s, this);
    check_->setObjectName(u"checkForUpdatesButton"_s);
    // The button only starts a check; the status text and the button's enabled state come back
    // through changed and refresh.
    connect(check_, &QPushButton::clicked, this, [this] { updates_.checkForUpdates(); });
    column->addWidget(check_, 0, Qt::AlignLeft);

    // Whether updates are configured is settled for the run when the object is made.
    if (updates.isConfigured.get()) {
        checks_ = modelToggle(u"新しいバージョンを自動で確認"_s, u"automaticChecksToggle"_s,
                              updates_.automaticallyChecksForUpdates, this);
        downloads_ = modelToggle(u"更新を自動ダウンロードし、終了時に適用"_s, u"automaticDownloadsToggle"_s,
                                 updates_.automaticallyDownloadsUpdates, this);
        column->addWidget(checks_);
        column->addWidget(downloads_);
        column->addWidget(captionText(u"録音や翻訳の処理中には、アプリを終了して更新しません。"_s, this));
    }

    connect(&updates, &AppUpdates::changed, this, &UpdateSettingsSection::refresh);
    refresh();
}

void UpdateSettingsSection::refresh()
{
    status_->setText(updates_.status.get());
    check_->setEnabled(updates_.canCheckForUpdates.get());
    // checks_ and downloads_ are created together or not at all, so testing one covers both; both
    // stay null when updates are not configured.
    if (checks_) {
        checks_->setChecked(updates_.automaticallyChecksForUpdates.get());
        downloads_->setChecked(updates_.automaticallyDownloadsUpdates.get());
    }
}

} // namespace parlo::ui
