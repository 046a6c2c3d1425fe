/*
 * Builds the microphone and accessibility pages of the first-run guide and keeps them matched to
 * the model. The constructor picks one builder by step. Each builder fills badge_ and granted_
 * through addStatus and fills ask_ with the request controls, and only then does the first refresh
 * run, because refresh needs all three. After that, refresh shows either the granted line or the
 * request part, never both. The microphone button starts a coroutine that asks the model's
 * permission object and then has the model re-read its capabilities. The accessibility buttons
 * call the desktop settings object, and their outcome reaches the page only through later
 * refreshes.
 */
#include "core/Task.h"
#include "platform/desktop/DesktopSettings.h"
#include "ui/design/ParloCard.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextStyles.h"
#include "ui/onboarding/OnboardingPages.h"
#include "ui/onboarding/OnboardingPresentation.h"
#include "ui/shared/ViewTexts.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

namespace {

// Lays a zero-margin vertical layout on the widget, so the outer spacing comes from the layout
// that holds the widget, such as the guide's page column.
QVBoxLayout* stack(QWidget* widget, int spacing)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

PermissionBadge::PermissionBadge(const QString& label, QWidget* parent)
    : QWidget(parent)
    , label_(label)
    , symbol_(new SymbolView(Symbol::exclamationCircle, 16, PaletteColor::warning, this))
    , state_(new StyledLabel({}, TextStyles::body(), PaletteColor::warning, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(symbol_);
    row->addWidget(new StyledLabel(label, TextStyles::body(), PaletteColor::text, this));
    row->addStretch(1);
    row->addWidget(state_);
    // Starts in the not-granted look, so the badge never shows an empty state before its page's
    // first refresh.
    setState(false);
}

void PermissionBadge::setState(bool granted)
{
    const PermissionBadgePresentation shown = presentPermissionBadge(granted);
    symbol_->setSymbol(shown.symbol, shown.color);
    state_->setText(shown.stateText);
    state_->setColor(shown.color);
    // The accessible name joins the label and the state text with a space. For example, the
    // microphone badge reads "マイク 未許可" while access is not granted.
    setAccessibleName(label_ + u' ' + shown.stateText);
}

OnboardingPermissionPage::OnboardingPermissionPage(OnboardingStep step, OnboardingModel& model,
                                                   platform::DesktopSettings& settings, QWidget* parent)
    : OnboardingPage(parent)
    , step_(step)
    , model_(model)
    , desktop_(settings)
{
    if (step == OnboardingStep::microphone)
        buildMicrophone();
    else
        buildAccessibility();
    // Runs after the build because refresh dereferences badge_, granted_ and ask_. No download
    // size is passed because this page ignores it.
    refresh(model.state(), std::nullopt);
}

QPushButton* OnboardingPermissionPage::settingsButton(QWidget* parent)
{
    const auto pane = platform::SettingsPane::accessibility;
    // With no known settings page, no button is made and the caller gets null, so it adds nothing
    // to the button row.
    if (!desktop_.canOpen(pane))
        return nullptr;
    auto* result = new QPushButton(ViewTexts::openSystemSettings, parent);
    // A program that does not start is said, above the way to do it by hand.
    connect(result, &QPushButton::clicked, this, [this, pane] {
        // settingsFailure_ is read at click time, so it sees the note that buildAccessibility
        // creates after this button. The null check covers a page where no note was made.
        if (!desktop_.open(pane) && settingsFailure_)
            settingsFailure_->show();
    });
    return result;
}

// The status card and the line that follows it once the permission is granted.
void OnboardingPermissionPage::addStatus(QVBoxLayout* column, const QString& label)
{
    auto* card = new ParloCard(this);
    card->setCornerRadius(8);
    card->contentLayout()->setContentsMargins(12, 12, 12, 12);
    badge_ = new PermissionBadge(label, card);
    card->addWidget(badge_);
    column->addWidget(card);

    granted_ = wrappingLabel(u"許可されています。「次へ」に進んでください。"_s, TextStyles::body(), PaletteColor::secondaryText, this);
    column->addWidget(granted_);
}

void OnboardingPermissionPage::buildMicrophone()
{
    auto* column = stack(this, 12);
    column->addWidget(wrappingLabel(
        u"話した声を文字にするため、マイクを使います。録音するのは、録音キーやボタンで録音を始めてから終えるまでの間だけです。"_s,
        TextStyles::body(), PaletteColor::text, this));

    addStatus(column, u"マイク"_s);

    // ask_ groups the button and its caption, so refresh can hide them together once access is
    // granted.
    ask_ = new QWidget(this);
    auto* ask = stack(ask_, 12);
    request_ = new QPushButton(u"マイクを許可"_s, ask_);
    connect(request_, &QPushButton::clicked, this, &OnboardingPermissionPage::requestMicrophone);
    ask->addWidget(request_, 0, Qt::AlignLeft);
    ask->addWidget(wrappingLabel(u"確認の画面が表示されたら、「許可」を選んでください。"_s, TextStyles::caption(),
                                 PaletteColor::secondaryText, ask_));
    column->addWidget(ask_);
}

void OnboardingPermissionPage::buildAccessibility()
{
    auto* column = stack(this, 12);
    column->addWidget(wrappingLabel(u"話した文章を、ほかのアプリの入力欄へ貼り付けるために使います。"_s,
                                    TextStyles::body(), PaletteColor::text, this));
    column->addWidget(wrappingLabel(u"許可しなくても、文章は Parlo の画面に残り、コピーして使えます。"_s,
                                    TextStyles::body(), PaletteColor::secondaryText, this));

    addStatus(column, u"文字入力（アクセシビリティ）"_s);

    ask_ = new QWidget(this);
    auto* ask = stack(ask_, 12);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // Without a trust prompt, request_ stays null and only the settings button, if any, is
    // offered.
    if (desktop_.canPromptForAccessibility()) {
        request_ = new QPushButton(u"文字入力を許可"_s, ask_);
        // The answer arrives through the polling of the trust, not from the prompt.
        connect(request_, &QPushButton::clicked, this, [this] { desktop_.promptForAccessibility(); });
        buttons->addWidget(request_);
    }
    settings_ = settingsButton(ask_);
    if (settings_)
        buttons->addWidget(settings_);
    buttons->addStretch(1);
    ask->addLayout(buttons);
    // Starts hidden and is only shown by the settings button's failure path; refresh never hides
    // it again.
    settingsFailure_ =
        wrappingLabel(ViewTexts::systemSettingsDidNotOpen, TextStyles::caption(), PaletteColor::warning, ask_);
    settingsFailure_->setObjectName(u"settingsFailureNote"_s);
    settingsFailure_->hide();
    ask->addWidget(settingsFailure_);
    // The guide asks the bus again while this page is shown, so the badge follows.
    ask->addWidget(wrappingLabel(ViewTexts::accessibilityBusHowTo + ViewTexts::accessibilityFollowed,
                                 TextStyles::caption(), PaletteColor::secondaryText, ask_));
    column->addWidget(ask_);
}

void OnboardingPermissionPage::refresh(const OnboardingModelState& state, const std::optional<QString>&)
{
    // The step chosen at construction decides which flag of the model state drives the badge and
    // the two parts below it.
    const bool granted = step_ == OnboardingStep::microphone ? state.microphone : state.accessibility;
    badge_->setState(granted);
    granted_->setVisible(granted);
    ask_->setVisible(!granted);
}

void OnboardingPermissionPage::requestMicrophone()
{
    // The model outlives the guide, the page may not: the task holds only the model.
    QPointer<OnboardingModel> model(&model_);
    // The coroutine captures only the guarded model pointer, never this, so it may outlive the
    // page. The check after the suspension ends it if the model is gone.
    core::spawn([model]() -> QCoro::Task<void> {
        if (!model)
            co_return;
        const MicrophonePermission& permission = model->microphonePermission();
        // Only an undetermined status is asked; an already answered status goes straight to the
        // capability refresh.
        if (permission.status() == MicrophonePermission::Status::notDetermined) {
            // Whether access was granted is read back by the refresh below.
            co_await permission.request();
            if (!model)
                co_return;
        }
        model->refreshCapabilities();
    });
}

} // namespace parlo::ui
