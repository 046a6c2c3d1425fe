/*
 * Builds the "アプリ・権限" page once in the constructor, top to bottom, and then keeps the move button,
 * the permission rows and the help text in step with the model through refresh. refresh runs when
 * the model reports a session or capability change. Each permission row is built once by
 * makePermissionRow and kept in rows_ under its kind. refresh rewrites each row from
 * presentPermissionRow and records which button it showed, and permissionAction reads that record
 * when the button is clicked. Clicks go to the model, to the desktop hooks in SettingsDesktop, or
 * out to the shell as signals.
 */
#include "ui/settings/AppSettings.h"

#include "platform/desktop/DesktopSettings.h"
#include "session/AppModel.h"
#include "ui/design/BorderlessButton.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/HairlineDivider.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloSection.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextStyles.h"
#include "ui/mainwindow/AppNavigation.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsPresentation.h"
#include "ui/settings/UpdateSettingsSection.h"
#include "ui/settings/VoiceInputSettings.h"
#include "ui/shared/ViewTexts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

namespace {

// Gives each permission kind a fixed prefix for its row's object names, such as
// "microphonePermissionRow" or "screenReadingPermissionButton", so the parts can be found by name.
// The empty fallback is reached only for a value outside the three listed kinds.
QString rowName(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::microphone:
        return u"microphone"_s;
    case PermissionKind::accessibility:
        return u"accessibility"_s;
    case PermissionKind::screenReading:
        return u"screenReading"_s;
    }
    return {};
}

// The constructor makes one row for each kind in this list, in this order. permissionAction relies
// on a row existing for each of these kinds.
constexpr std::array<PermissionKind, 3> permissionKinds{PermissionKind::microphone, PermissionKind::accessibility,
                                                        PermissionKind::screenReading};

} // namespace

// Accessibility counts as requestable only when desktop settings were supplied and the platform
// reports that a request is possible with them. Screen reading counts as requestable only when a
// request function was supplied. Without these flags, the matching row shows no button.
PermissionActions SettingsDesktop::permissionActions() const
{
    return {
        .requestsAccessibility = settings && platform::canRequestAccessibility(*settings),
        .requestsScreenReading = bool(requestScreenReading),
    };
}

AppSettings::AppSettings(AppModel& model, AppUpdates& updates, AppNavigation& navigation, SettingsDesktop desktop,
                         std::optional<QString> locationWarning, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , navigation_(navigation)
    , desktop_(std::move(desktop))
{
    // The page's groups are 16 apart; the warning block inside uses 8.
    auto* column = settingsColumn(this, 16);

    updates_ = new UpdateSettingsSection(updates, this);
    column->addWidget(updates_);

    // The warning block is built only when a warning was worked out. Otherwise warning_ and move_
    // stay null, which is why refresh checks move_ before enabling it.
    if (locationWarning) {
        auto* warning = new QWidget(this);
        auto* warningColumn = settingsColumn(warning, 8);
        warning_ = wrappingLabel(*locationWarning, TextStyles::caption(), PaletteColor::warning, warning);
        warning_->setObjectName(u"locationWarning"_s);
        move_ = new QPushButton(u"アプリケーションフォルダに移動…"_s, warning);
        move_->setObjectName(u"moveToApplicationsButton"_s);
        // The phase is checked again at click time. refresh enables the button only on session or
        // capability changes, so the phase is not assumed from the button's state.
        connect(move_, &QPushButton::clicked, this, [this] {
            if (model_.phase.get() == VoicePhase::idle)
                emit moveToApplicationsRequested();
        });
        warningColumn->addWidget(warning_);
        warningColumn->addWidget(move_, 0, Qt::AlignLeft);
        column->addWidget(warning);
    }

    // The link exists only when an open function was supplied; otherwise support_ stays null.
    if (desktop_.openSupportPage) {
        support_ = new BorderlessButton(u"サポート・お問い合わせ"_s, this);
        support_->setFont(systemFont(13));
        support_->setObjectName(u"supportLink"_s);
        connect(support_, &QPushButton::clicked, this, [this] { desktop_.openSupportPage(); });
        column->addWidget(support_, 0, Qt::AlignLeft);
    }
    column->addWidget(new HairlineDivider(Qt::Horizontal, this));

    auto* heading = new QWidget(this);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->addWidget(new StyledLabel(ViewTexts::permissionsHeading, TextStyles::headline(), PaletteColor::text, heading));
    headingRow->addStretch(1);
    refreshPermissions_ = new QPushButton(u"状態を更新"_s, heading);
    refreshPermissions_->setObjectName(u"refreshPermissionsButton"_s);
    // The result of the re-check comes back through capabilitiesChanged, which runs refresh; the
    // click does not update the rows itself.
    connect(refreshPermissions_, &QPushButton::clicked, this, [this] { model_.refreshCapabilities(); });
    headingRow->addWidget(refreshPermissions_);
    column->addWidget(heading);
    for (PermissionKind kind : permissionKinds)
        column->addWidget(makePermissionRow(kind));
    // Starts empty; refresh fills it and hides it while the text is empty.
    permissionHelp_ = captionText({}, this);
    permissionHelp_->setObjectName(u"permissionHelp"_s);
    column->addWidget(permissionHelp_);

    onboarding_ = new QPushButton(u"初回の案内をもう一度"_s, this);
    onboarding_->setObjectName(u"onboardingButton"_s);
    onboarding_->setToolTip(plainToolTip(u"マイクと文字入力の許可、試し方の案内を開きます。"_s));
    connect(onboarding_, &QPushButton::clicked, this, &AppSettings::onboardingRequested);
    column->addWidget(onboarding_, 0, Qt::AlignLeft);
    column->addWidget(new HairlineDivider(Qt::Horizontal, this));

    // The section's open state is bound to the navigation's showDetails, and its summary is built
    // from the model by the lambda. The navigation's changed signal, connected below, makes it
    // refresh.
    advanced_ = new ParloSection(u"詳細"_s, bindingTo(navigation.showDetails), systemFont(13, QFont::Medium),
                                 [this] { return makeMachineSummary(model_); }, this);
    advanced_->setObjectName(advancedSettingsAnchor);
    column->addWidget(advanced_);

    connect(&navigation, &AppNavigation::changed, advanced_, &ParloSection::refresh);
    connect(&model, &AppModel::sessionChanged, this, &AppSettings::refresh);
    connect(&model, &AppModel::capabilitiesChanged, this, &AppSettings::refresh);
    // Runs once here so the rows and help text show the current state before any model signal
    // arrives.
    refresh();
}

// Each row holds a symbol, a title, a state text and a "許可する" button. The title comes from
// presentPermissionRow with empty flags and actions because the title depends on the kind alone.
// Symbol, state and button are placeholders until refresh sets them. Storing under kind replaces
// any earlier row for the same kind.
QWidget* AppSettings::makePermissionRow(PermissionKind kind)
{
    PermissionRow parts;
    parts.row = new QWidget(this);
    parts.row->setObjectName(rowName(kind) + u"PermissionRow"_s);
    auto* row = new QHBoxLayout(parts.row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    parts.symbol = new SymbolView(Symbol::exclamationCircle, 13, PaletteColor::text, parts.row);
    auto* title = plainLabel(presentPermissionRow(kind, {}, true, {}).title, systemFont(13), parts.row);
    parts.state = new StyledLabel({}, TextStyles::caption(), PaletteColor::warning, parts.row);
    parts.state->setObjectName(rowName(kind) + u"PermissionState"_s);
    parts.button = new QPushButton(u"許可する"_s, parts.row);
    parts.button->setObjectName(rowName(kind) + u"PermissionButton"_s);
    // The handler captures the kind, so one slot serves all three rows.
    connect(parts.button, &QPushButton::clicked, this, [this, kind] { permissionAction(kind); });
    row->addWidget(parts.symbol);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(parts.state);
    row->addWidget(parts.button);
    rows_[kind] = parts;
    return parts.row;
}

void AppSettings::refresh()
{
    // Several buttons are usable only while the model is idle. Idle is used both for the move
    // button and as input to every row's presentation.
    const bool idle = model_.phase.get() == VoicePhase::idle;
    if (move_)
        move_->setEnabled(idle);
    const PermissionFlags flags{.microphone = model_.microphone.get(),
                                .accessibility = model_.accessibility.get(),
                                .screenPermission = model_.screenPermission.get()};
    const PermissionActions actions = desktop_.permissionActions();
    // Each row takes its symbol, state text and colour, and its button's visibility and enablement
    // from its presentation. The button kind is saved in shownButton so permissionAction acts on
    // what the user actually saw.
    for (auto& [kind, parts] : rows_) {
        const PermissionRowPresentation shown = presentPermissionRow(kind, flags, idle, actions);
        parts.symbol->setSymbol(shown.symbol, PaletteColor::text);
        parts.state->setText(shown.stateText);
        parts.state->setColor(shown.stateColor);
        parts.shownButton = shown.button;
        parts.button->setVisible(shown.button != PermissionButton::none);
        parts.button->setEnabled(shown.buttonEnabled);
    }
    // The help text depends on which permissions are missing and on whether the last accessibility
    // request failed to start anything. An empty result hides the label.
    permissionHelp_->setText(permissionHelp(flags, accessibilityRequestFailed_));
    permissionHelp_->setVisible(!permissionHelp_->text().isEmpty());
}

void AppSettings::permissionAction(PermissionKind kind)
{
    // rows_.at requires a row for kind; the constructor makes one for each kind in
    // permissionKinds.
    const PermissionRow& parts = rows_.at(kind);
    const bool idle = model_.phase.get() == VoicePhase::idle;
    switch (kind) {
    case PermissionKind::microphone:
        // Preparing the recogniser is what triggers the microphone question. It runs only when the
        // row last showed a request button and the phase is still idle.
        if (parts.shownButton == PermissionButton::request && idle)
            model_.prepareRecognizer();
        break;
    case PermissionKind::accessibility:
        // The answer shows after "状態を更新" (or the model's own refresh), not from here;
        // a settings program that did not start is said at once, above the way by hand.
        if (desktop_.settings) {
            // A false result from requestAccessibility is remembered so permissionHelp adds its
            // line. A later request that does start something clears it again on the next click.
            accessibilityRequestFailed_ = !platform::requestAccessibility(*desktop_.settings);
            refresh();
        }
        break;
    case PermissionKind::screenReading:
        // Screen reading is asked only while idle and only when a request hook exists. After
        // asking, capabilities are re-read so the row can change once the answer is in.
        if (!idle || !desktop_.requestScreenReading)
            break;
        desktop_.requestScreenReading();
        model_.refreshCapabilities();
        break;
    }
}

} // namespace parlo::ui
