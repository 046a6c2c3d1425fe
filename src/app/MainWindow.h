#pragma once

#include <QMainWindow>

namespace parlo::app {

// The main window ("parlo.main"), hosting the workspace. Closing it only hides it: it
// lives for the whole run and comes back through the shell's showWindow.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize contentSize{720, 800};
    static constexpr QSize minimumContentSize{660, 680};

    explicit MainWindow(QWidget* parent = nullptr);

signals:
    // The window is about to close (and hide).
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// A separate window (settings, translation, the first-run guide) that tells the shell
// when it closes. What happens to it then is the shell's business.
class AuxiliaryWindow : public QWidget {
    Q_OBJECT

public:
    AuxiliaryWindow(const QString& title, QSize contentSize, QWidget* parent = nullptr);

    // The content, filling the window; nothing drops the current one.
    QWidget* content() const { return content_; }
    void setContent(QWidget* content);

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* content_ = nullptr;
};

} // namespace parlo::app
