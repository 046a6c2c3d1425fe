#pragma once

#include "platform/desktop/AppAppearance.h"
#include "ui/settings/SettingsPresentation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QComboBox;
class QLabel;
class QScrollArea;
class QVariantAnimation;

namespace parlo::ui {

class AppNavigation;
class ParloSection;
class SelectableText;
class SettingsStatusBar;
class ShortcutCaptures;

// The settings screen: a scrolling page with a header, the window choices and the five
// collapsible groups, and the status bar under it. The page keeps only presentation
// state (which groups are open); the groups' contents are built by the caller's page
// factories, each only while its group is open. Model values reach it through
// `setStatus` and `setAppearance`; its requests leave through the signals. It opens
// itself at the advanced settings (the widget named "advancedSettings" inside the app
// group) when the navigation asks for the details. Main thread only.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    // Builds a group's content for the screen (which may still be under construction:
    // only its shortcut captures are ready then).
    using PageFactory = std::function<QWidget*(SettingsView& view)>;
    // One factory per group; an empty one leaves the group without content.
    using Pages = std::map<SettingsGroup, PageFactory>;

    struct Version {
        std::optional<QString> shortVersion; // nothing when the build has none
        QString label; // the full version line: tooltip and accessible name
    };

    static constexpr int minimumWidth = 590;
    static constexpr int idealWidth = 640;
    static constexpr int minimumHeight = 600;

    SettingsView(AppNavigation& navigation, Pages pages, Version version, QWidget* parent = nullptr);
    ~SettingsView() override;

    void setStatus(const SettingsStatus& status);
    // A warning under the header (about the settings file); empty hides it.
    void setNotice(const QString& notice);
    void setAppearance(AppAppearance appearance);
    void setAnimationsEnabled(bool enabled);

    // The recorder rows of this screen share it: one capture at a time.
    ShortcutCaptures& shortcutCaptures() const { return *captures_; }

    bool isGroupOpen(SettingsGroup group) const;
    ParloSection* section(SettingsGroup group) const;
    QScrollArea* scrollArea() const { return scroll_; }
    SettingsStatusBar* statusBar() const { return statusBar_; }
    QComboBox* presentationPicker() const { return presentation_; }
    QComboBox* appearancePicker() const { return appearance_; }
    QLabel* versionLabel() const { return version_; }
    SelectableText* noticeText() const { return notice_; }

    // Opens the app group now and scrolls its advanced settings to the top on the next
    // turn of the event loop.
    void revealAdvancedSettings();
    // The same, only while the navigation asks for the details; run when another screen
    // asks for the settings.
    void revealRequestedSettings();
    // The help menu's request: opens the voice input group and its help, and scrolls the
    // help to the top on the next turn of the event loop.
    void revealHelp();
    // The settings window closed: a running shortcut capture ends.
    void settingsClosed();

    QSize sizeHint() const override;

signals:
    void mainWindowRequested();
    void cancelRequested();
    void appearanceChosen(AppAppearance appearance);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeHeader(const Version& version);
    QWidget* makeWindowChoices();
    QWidget* makeGroup(SettingsGroup group, PageFactory page);
    void scrollToAdvancedSettings();
    void scrollToHelp();
    void scrollTo(QWidget* anchor);
    void scrollWhenSettled(QPointer<QWidget> anchor, int lastY, int turnsLeft);
    void navigationChanged();
    void applyBusyState();
    void applyColours();

    AppNavigation& navigation_;
    ShortcutCaptures* captures_;
    std::map<SettingsGroup, bool> open_;
    std::map<SettingsGroup, ParloSection*> sections_;
    SettingsStatus status_;
    bool showDetails_;
    bool shownOnce_ = false;
    bool animationsEnabled_ = true;

    QScrollArea* scroll_ = nullptr;
    SettingsStatusBar* statusBar_ = nullptr;
    QComboBox* presentation_ = nullptr;
    QComboBox* appearance_ = nullptr;
    QLabel* version_ = nullptr;
    SelectableText* notice_ = nullptr;
    QVariantAnimation* scrollAnimation_ = nullptr;
};

} // namespace parlo::ui
