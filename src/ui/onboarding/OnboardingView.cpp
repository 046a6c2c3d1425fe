/*
 * Runs the first-run guide window: a progress bar, a scrolling area with the step title and one
 * page, and a navigation bar. index_ holds the position. moveTo changes it, and showStep then
 * rewrites the bars from presentGuideNavigation and builds a fresh page for the step. Model
 * changes reach the page through the refresher, which calls refresh. While the window is visible,
 * a step task computes the pending Whisper download once and, on the permission steps, polls the
 * permissions every pollSeconds. Hiding the window, changing step and destroying the view all
 * cancel that task.
 */
#include "ui/onboarding/OnboardingView.h"

#include "core/Observable.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "recognition/whisper/MachineProfile.h"
#include "ui/design/DesignMetrics.h"
#include "ui/design/HeadingLabel.h"
#include "ui/design/Palette.h"
#include "ui/design/StyledLabel.h"
#include "ui/onboarding/OnboardingModel.h"
#include "ui/onboarding/OnboardingPages.h"
#include "ui/onboarding/OnboardingPresentation.h"
#include "ui/shared/ViewTexts.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

// One dot per guide step; those up to the current one are lit. Decoration only.
class StepDots : public QWidget {
public:
    explicit StepDots(QWidget* parent)
        : QWidget(parent)
    {
        // Seven-pixel dots with six-pixel gaps: with four steps, the widget is 4·7 + 3·6 = 46
        // pixels wide and 7 high.
        setFixedSize(count() * 7 + (count() - 1) * 6, 7);
    }

    int lit() const { return lit_; }
    void setLit(int lit)
    {
        lit_ = lit;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < count(); ++i) {
            painter.setBrush(paletteColor(i < lit_ ? PaletteColor::accent : PaletteColor::hairline, *this));
            // Dot i starts at i·13, which is one dot plus one gap past the previous dot.
            painter.drawEllipse(QRectF(i * 13, 0, 7, 7));
        }
    }

private:
    static int count() { return int(guideSteps.size()); }
    // Starts with one lit dot; the view's showStep sets the real count during construction.
    int lit_ = 1;
};

namespace {

qsizetype stepCount()
{
    return qsizetype(guideSteps.size());
}

// The step task's polling: while the task lives, bring the model's permission flags in
// line with the system once a second. The model outlives the guide; the view may not.
QCoro::Task<void> pollPermissions(QPointer<OnboardingModel> model, core::CancelToken token)
{
    // Ends when the token is cancelled or the model is destroyed; both are checked before each
    // poll.
    while (!token.isCancelled() && model) {
        const MicrophonePermission::Status status = model->microphonePermission().status();
        // The model is refreshed only when a flag differs from the system, so an unchanged state
        // costs no refresh.
        if (needsCapabilityRefresh(status, model->state(), [&model] { return model->isAccessibilityTrusted(); }))
            model->refreshCapabilities();
        // A false result from the sleep ends the coroutine at once, without another poll.
        if (!co_await core::sleepFor(core::seconds(OnboardingView::pollSeconds), token))
            co_return;
    }
}

} // namespace

OnboardingView::OnboardingView(OnboardingModel& model, platform::DesktopSettings& settings,
                               platform::DesktopSessionKind session, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , desktop_(settings)
    , session_(session)
    , close_(std::move(close))
    , announcer_(std::make_unique<AccessibleAnnouncer>(*this))
    , refresher_(new core::RefreshCoalescer([this] { refresh(); }, this))
{
    setWindowTitle(ViewTexts::guideTitle);
    setFixedSize(fixedWidth, fixedHeight);
    setFont(systemFont(13));
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both bars must exist before applyColours and showStep run, because both use their widgets.
    column->addWidget(makeProgressBar());

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll_);
    content->setAutoFillBackground(false);
    pageColumn_ = new QVBoxLayout(content);
    pageColumn_->setContentsMargins(32, 26, 32, 26);
    pageColumn_->setSpacing(16);
    pageColumn_->setAlignment(Qt::AlignTop);
    title_ = new HeadingLabel({}, systemFont(22, QFont::DemiBold), PaletteColor::text, content);
    title_->setWordWrap(true);
    pageColumn_->addWidget(title_);
    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);

    column->addWidget(makeNavigationBar());

    // Return and the keypad Enter both run the primary action, the same as clicking the primary
    // button.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &OnboardingView::performPrimaryAction);
    }
    // Becoming active re-reads the capabilities, so a changed permission also shows on a step that
    // does not poll.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationBecameActive();
    });
    refresher_->watch(&model_);

    applyColours();
    // The window is not visible yet, so showStep only refreshes here; showEvent starts the step
    // task.
    showStep();
}

OnboardingView::~OnboardingView()
{
    // Cancels the polling, so its coroutine stops at its next check instead of running on.
    stopStepTask();
}

QWidget* OnboardingView::makeProgressBar()
{
    progressBar_ = new QWidget(this);
    progressBar_->setAutoFillBackground(true);
    progressBar_->setFixedHeight(44);
    auto* row = new QHBoxLayout(progressBar_);
    row->setContentsMargins(32, 0, 32, 0);
    row->setSpacing(10);
    row->addWidget(new StyledLabel(u"はじめに"_s, systemFont(12, QFont::Medium), PaletteColor::secondaryText, progressBar_));
    row->addStretch(1);
    dots_ = new StepDots(progressBar_);
    row->addWidget(dots_);
    counter_ = new StyledLabel({}, systemFont(12), PaletteColor::secondaryText, progressBar_);
    row->addWidget(counter_);
    return progressBar_;
}

QWidget* OnboardingView::makeNavigationBar()
{
    navigationBar_ = new QWidget(this);
    navigationBar_->setAutoFillBackground(true);
    navigationBar_->setFixedHeight(56);
    auto* row = new QHBoxLayout(navigationBar_);
    row->setContentsMargins(32, 0, 32, 0);
    row->setSpacing(10);
    later_ = new QPushButton(u"あとで"_s, navigationBar_);
    later_->setFlat(true);
    later_->setAutoDefault(false);
    later_->setToolTip(
        u"案内を閉じます。設定の「アプリ・権限」にある「初回の案内をもう一度」から、また開けます。"_s.toHtmlEscaped());
    back_ = new QPushButton(u"戻る"_s, navigationBar_);
    back_->setAutoDefault(false);
    primary_ = new QPushButton(navigationBar_);
    primary_->setAutoDefault(false);
    primary_->setDefault(true);
    row->addWidget(later_);
    row->addStretch(1);
    row->addWidget(back_);
    row->addWidget(primary_);
    connect(later_, &QPushButton::clicked, this, [this] { close_(); });
    connect(back_, &QPushButton::clicked, this, &OnboardingView::goBack);
    connect(primary_, &QPushButton::clicked, this, &OnboardingView::performPrimaryAction);
    return navigationBar_;
}

OnboardingStep OnboardingView::currentStep() const
{
    return currentGuideStep(index_);
}

int OnboardingView::highlightedDots() const
{
    return dots_->lit();
}

void OnboardingView::setAnnouncer(std::unique_ptr<Announcer> announcer)
{
    announcer_ = std::move(announcer);
}

void OnboardingView::goForward()
{
    moveTo(index_ + 1);
}

void OnboardingView::goBack()
{
    moveTo(index_ - 1);
}

// A step change, announced to screen readers (the first page is not: nothing changed).
void OnboardingView::moveTo(qsizetype index)
{
    // Out-of-range and unchanged indexes are ignored. goBack on the first page asks for -1 and
    // does nothing, and goForward on the last page does nothing as well.
    if (index < 0 || index >= stepCount() || index == index_)
        return;
    index_ = index;
    showStep();
    // Announced after the new page is built, so the announcement matches what is shown.
    announcer_->announce(announcement(currentStep(), index_, stepCount()));
}

void OnboardingView::performPrimaryAction()
{
    // On the last page the primary action closes the guide; on every other page it moves one step
    // on.
    if (presentGuideNavigation(index_, stepCount()).primaryCloses)
        close_();
    else
        goForward();
}

void OnboardingView::applicationBecameActive()
{
    model_.refreshCapabilities();
}

// Builds the page of the current step afresh and restarts the step's task.
void OnboardingView::showStep()
{
    const GuideNavigation navigation = presentGuideNavigation(index_, stepCount());
    dots_->setLit(navigation.highlightedDots);
    counter_->setText(navigation.counter);
    counter_->setAccessibleName(navigation.counterAccessibleName);
    back_->setVisible(navigation.showsBack);
    primary_->setText(navigation.primaryTitle);
    title_->setText(title(currentStep()));

    // The old page is hidden and taken out of the layout at once, but it is deleted only later,
    // from the event loop.
    if (page_) {
        page_->hide();
        pageColumn_->removeWidget(page_);
        page_->deleteLater();
    }
    QWidget* content = scroll_->widget();
    switch (currentStep()) {
    case OnboardingStep::welcome:
        page_ = new OnboardingWelcomePage(content);
        break;
    case OnboardingStep::microphone:
    case OnboardingStep::accessibility:
        page_ = new OnboardingPermissionPage(currentStep(), model_, desktop_, content);
        break;
    case OnboardingStep::tryIt:
        page_ = new OnboardingTryItPage(model_, session_, content);
        break;
    }
    pageColumn_->addWidget(page_);
    // A visible view restarts the step task, which refreshes the page itself. A hidden view only
    // refreshes and leaves the task to showEvent.
    if (isVisible())
        startStepTask();
    else
        refresh();
}

void OnboardingView::startStepTask()
{
    // Cancels the previous step's polling before making a new source, so two polls never run at
    // once.
    stopStepTask();
    taskRunning_ = true;
    stepTask_ = core::CancellationSource();

    const OnboardingModelState state = model_.state();
    // The pending download is computed once per task start, not on every refresh. It changes only
    // when a step is shown or the window is shown again.
    const quint64 pending = MachineProfile::pendingWhisperDownloadBytes(
        state.recognitionModel, state.whisperBuild,
        [this](WhisperModelVariant build) { return model_.whisperBuildDirectory(build); });
    pendingDownload_ = pendingDownloadLabel(state.recognitionModel, state.whisperBuild, pending);
    refresh();

    if (pollsPermissions(currentStep()))
        core::spawn([model = QPointer<OnboardingModel>(&model_), token = stepTask_.token()]() {
            return pollPermissions(model, token);
        });
}

void OnboardingView::stopStepTask()
{
    stepTask_.cancel();
    taskRunning_ = false;
}

void OnboardingView::refresh()
{
    if (page_)
        page_->refresh(model_.state(), pendingDownload_);
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // showStep may already have started the task while the window was visible; the flag keeps a
    // second one from starting.
    if (!taskRunning_)
        startStepTask();
}

void OnboardingView::hideEvent(QHideEvent* event)
{
    // Polling stops while the window is hidden and resumes through showEvent.
    stopStepTask();
    QWidget::hideEvent(event);
}

void OnboardingView::changeEvent(QEvent* event)
{
    // A palette change re-derives the colours set by applyColours, which would otherwise keep the
    // old palette's values.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void OnboardingView::applyColours()
{
    setPaletteRole(*this, QPalette::Window, PaletteColor::canvas);
    setPaletteRole(*progressBar_, QPalette::Window, PaletteColor::panel, *this);
    setPaletteRole(*navigationBar_, QPalette::Window, PaletteColor::panel, *this);
    setPaletteRole(*primary_, QPalette::Button, PaletteColor::prominent, *this);
    setPaletteRole(*primary_, QPalette::ButtonText, PaletteColor::onAccent, *this);
}

} // namespace parlo::ui
