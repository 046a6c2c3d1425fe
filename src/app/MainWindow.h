#pragma once

#include <QMainWindow>

namespace parlo::app {

// The main window. The dictation workspace is hosted here.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace parlo::app
