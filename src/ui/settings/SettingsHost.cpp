/*
 * Assembles the settings screen from a SettingsHost. Each group gets a factory that builds its
 * page when the view calls it. The finished view is then seeded with the model's status, notice
 * and appearance, and kept current by model signals. The view's cancel and appearance choices go
 * back to the model. When a notifications object is given, it carries requests out of the screen
 * and settings and help requests into it.
 */
#include "ui/settings/SettingsHost.h"

#include "session/AppModel.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/TranslationSettings.h"
#include "ui/settings/VoiceInputSettings.h"
#include "ui/settings/WritingSettings.h"
#include "ui/shared/WindowNotifications.h"

namespace parlo::ui {

namespace {

SettingsStatus statusOf(const AppModel& model)
{
    // A snapshot of the session fields the status bar shows, rebuilt on every sessionChanged.
    return {.phase = model.phase.get(),
            .status = model.status.get(),
            .elapsed = model.elapsed.get(),
            .isCancelling = model.isCancelling.get()};
}

} // namespace

SettingsView* makeSettingsView(const SettingsHost& host, QWidget* parent)
{
    AppModel& model = host.model;
    SettingsView::Pages pages;
    // The factories capture the model by reference but copy the host's plain values. This way only
    // the objects the host refers to, not the host struct itself, need to live as long as the
    // view.
    pages[SettingsGroup::voiceInput] = [&model, fn = host.functionKeyUnavailable,
                                         session = host.desktopSession](SettingsView& view) -> QWidget* {
        return new VoiceInputSettings(model, view.shortcutCaptures(), fn, session);
    };
    pages[SettingsGroup::writing] = [&model, request = host.desktop.requestScreenReading](SettingsView&) -> QWidget* {
        return new WritingSettings(model, request);
    };
    // The dictionary group gets a page only when an editor factory was supplied; otherwise pages
    // has no entry for it.
    if (host.vocabularyEditor)
        pages[SettingsGroup::dictionary] = [editor = host.vocabularyEditor](SettingsView&) { return editor(); };
    pages[SettingsGroup::translation] = [&model, section = host.translationModelSection](SettingsView& view) -> QWidget* {
        return new TranslationSettings(model, view.shortcutCaptures(), section);
    };
    pages[SettingsGroup::app] = [&model, &updates = host.updates, &navigation = host.navigation,
                                 desktop = host.desktop, warning = host.locationWarning,
                                 notifications = host.notifications](SettingsView&) -> QWidget* {
        auto* page = new AppSettings(model, updates, navigation, desktop, warning);
        // Without notifications, the page's guide and move requests are emitted with nothing
        // connected to them.
        if (notifications) {
            QObject::connect(page, &AppSettings::onboardingRequested, notifications,
                             &WindowNotifications::postOnboarding);
            QObject::connect(page, &AppSettings::moveToApplicationsRequested, notifications,
                             &WindowNotifications::postMoveToApplications);
        }
        return page;
    };

    auto* settings = new SettingsView(host.navigation, std::move(pages),
                                      SettingsView::Version{host.shortVersion, host.versionLabel}, parent);

    // The current state is pushed once before the connections, so the view is correct before the
    // first model signal.
    settings->setStatus(statusOf(model));
    settings->setNotice(model.settingsNotice.get());
    settings->setAppearance(model.appearance.get());
    QObject::connect(&model, &AppModel::sessionChanged, settings, [settings, &model] { settings->setStatus(statusOf(model)); });
    // The notice and the appearance are both re-read on each settingsChanged, whichever of them
    // changed.
    QObject::connect(&model, &AppModel::settingsChanged, settings, [settings, &model] {
        settings->setNotice(model.settingsNotice.get());
        settings->setAppearance(model.appearance.get());
    });
    QObject::connect(settings, &SettingsView::cancelRequested, &model, [&model] { model.cancelOperation(); });
    // The chosen appearance is written to the model's published property.
    QObject::connect(settings, &SettingsView::appearanceChosen, &model,
                     [&model](AppAppearance appearance) { model.appearance.set(appearance); });
    // Both directions are wired: the view asks for the main window, and outside requests reveal
    // settings or help or tell the view it was closed.
    if (WindowNotifications* notifications = host.notifications) {
        QObject::connect(settings, &SettingsView::mainWindowRequested, notifications,
                         &WindowNotifications::postMainWindow);
        QObject::connect(notifications, &WindowNotifications::settingsRequested, settings,
                         &SettingsView::revealRequestedSettings);
        QObject::connect(notifications, &WindowNotifications::helpRequested, settings, &SettingsView::revealHelp);
        QObject::connect(notifications, &WindowNotifications::settingsClosed, settings, &SettingsView::settingsClosed);
    }
    return settings;
}

} // namespace parlo::ui
