#pragma once

#include "platform/fakes/FakeDesktopSettings.h"
#include "platform/fakes/FakeUpdateFramework.h"
#include "session/SessionFixture.h"
#include "ui/mainwindow/AppNavigation.h"
#include "ui/settings/SettingsHost.h"
#include "updates/AppBundle.h"
#include "updates/AppUpdates.h"

#include <QCoreApplication>

#include <memory>

using namespace Qt::StringLiterals;

namespace parlo::test {

// The settings screens over a model of fakes: the session fixture, an update object over
// the fake framework, the navigation state and the desktop's settings pages.
struct SettingsFixture : SessionFixture {
    platform::FakeUpdateFramework updateFramework;
    std::unique_ptr<AppUpdates> updates;
    ui::AppNavigation navigation{defaults};
    platform::FakeDesktopSettings desktopSettings;
    int screenRequests = 0;
    bool hasSupportPage = true; // a build configured with the maker's support page
    int supportPageOpens = 0;
    platform::DesktopSessionKind desktopSession = platform::DesktopSessionKind::x11;

    static core::JsonObject configuredInfo()
    {
        namespace Key = AppBundle::InfoKey;
        return {{Key::updateFeedURL, "https://updates.parlo.app/appcast.xml"},
                {Key::updatePublicKey, QString::fromLatin1(QByteArray(32, '\x01').toBase64())},
                {Key::updateRequiresSignedFeed, true},
                {Key::updateVerifiesBeforeExtraction, true}};
    }

    // The model and the update object; `configured` gives updates a configuration and
    // starts them.
    AppModel& buildSettings(bool configured = false)
    {
        AppModel& built = build();
        updates = std::make_unique<AppUpdates>(configured ? configuredInfo() : core::JsonObject{}, updateFramework,
                                               [this] { return model->phase.get() != VoicePhase::idle; });
        if (configured) {
            updates->start();
            QCoreApplication::processEvents();
        }
        return built;
    }

    // The desktop as the settings reach it; `screenRequest` gives a screen-reading request.
    ui::SettingsDesktop settingsDesktop(bool screenRequest = false)
    {
        ui::SettingsDesktop desktop;
        desktop.settings = &desktopSettings;
        if (screenRequest)
            desktop.requestScreenReading = [this] { ++screenRequests; };
        if (hasSupportPage)
            desktop.openSupportPage = [this] { ++supportPageOpens; };
        return desktop;
    }

    ui::SettingsHost host()
    {
        return {.model = *model,
                .updates = *updates,
                .navigation = navigation,
                .desktop = settingsDesktop(),
                .shortVersion = u"1.2"_s,
                .versionLabel = u"バージョン 1.2（ビルド 7）"_s,
                .desktopSession = desktopSession};
    }
};

} // namespace parlo::test
