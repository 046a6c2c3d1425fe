/*
 * Builds the first-run guide's window, decides at launch whether the guide is due, and records its
 * completion when the window closes. OnboardingWindow places an OnboardingView over one adapter of
 * the model inside a GuideWindow, whose close, by any path, calls windowClosed once. That marks
 * the guide completed, ends the microphone deferral and schedules the window for deletion. Closed
 * windows wait in a list of guarded pointers, so the destructor can delete any still pending
 * before the adapter they refer to goes.
 */
#include "app/OnboardingWindow.h"

#include "session/AppModel.h"
#include "session/OnboardingStep.h"
#include "ui/AppOnboardingModel.h"
#include "ui/OnboardingView.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace parlo::app {

namespace {

// The guide's top-level window: reports its closing, however it comes about.
class GuideWindow : public QWidget {
public:
    // `onClose` fires at most once, on the first accepted close.
    explicit GuideWindow(std::function<void()> onClose)
        : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
        , onClose_(std::move(onClose))
    {
        setWindowTitle(u"Parlo — はじめに"_qs);
        setAutoFillBackground(true);
        applyColours();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The base runs first; only a close that stays accepted is reported.
        QWidget::closeEvent(event);
        if (event->isAccepted() && onClose_)
            std::exchange(onClose_, nullptr)();
    }

    void changeEvent(QEvent* event) override
    {
        // Reapplies the canvas colour so the window follows a change of the desktop's colours.
        if (event->type() == QEvent::PaletteChange)
            applyColours();
        QWidget::changeEvent(event);
    }

private:
    void applyColours() { ui::setPaletteRole(*this, QPalette::Window, ui::PaletteColor::canvas); }

    std::function<void()> onClose_;
};

// Without a primary screen the window stays where it is. A 580 × 560 window on an available area
// of 1920 × 1040 at the origin gets its top-left at (670, 240).
void centre(QWidget& window)
{
    const QScreen* screen = QApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window.size());
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace

bool prepareGuideAtLaunch(AppModel& model, platform::SettingsStore& defaults, bool hadPriorSettings)
{
    // The deferral is set only when the guide is due.
    const bool due = shouldPresentGuide(defaults, hadPriorSettings);
    // On the very first launch the model was made before the guide was marked pending.
    if (due)
        model.microphoneRequestDeferred = true;
    return due;
}

OnboardingWindow::OnboardingWindow(AppModel& model, platform::SettingsStore& defaults,
                                   platform::DesktopSettings& desktop, QObject* parent)
    : QObject(parent)
    , model_(model)
    , defaults_(defaults)
    , desktop_(desktop)
    , adapter_(std::make_unique<ui::AppOnboardingModel>(model))
{
}

OnboardingWindow::~OnboardingWindow()
{
    // The windows' views refer to the adapter: they go first, without recording anything.
    delete window_.data();
    // Windows already closed whose deferred deletion has not run yet; a null pointer here deletes
    // nothing.
    for (const QPointer<QWidget>& closed : std::as_const(closing_))
        delete closed.data();
}

void OnboardingWindow::show()
{
    // An open guide is reused and only brought to the front.
    if (!window_) {
        auto* window = new GuideWindow([this] { windowClosed(); });
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The view's own finish goes through close(), the same path as the window's close button.
        layout->addWidget(new ui::OnboardingView(*adapter_, desktop_, [this] { close(); }, window));
        window->setFixedSize(ui::OnboardingView::fixedWidth, ui::OnboardingView::fixedHeight);
        centre(*window);
        window_ = window;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void OnboardingWindow::close()
{
    if (window_)
        window_->close();
}

ui::OnboardingView* OnboardingWindow::view() const
{
    return window_ ? window_->findChild<ui::OnboardingView*>() : nullptr;
}

void OnboardingWindow::windowClosed()
{
    markGuideCompleted(defaults_);
    model_.endMicrophoneRequestDeferral();
    // Dropped once its close has been handled; the next show builds a fresh guide.
    closing_.removeAll(nullptr);
    closing_.append(window_);
    // Deferred because this runs inside the window's own closeEvent.
    window_->deleteLater();
    window_ = nullptr;
    emit closed();
}

} // namespace parlo::app
