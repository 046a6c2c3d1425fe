#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace parlo::app {

// "Parlo について": the icon, the name and the version line with the build number
// (selectable, so that it can be quoted to support), and a button that closes it. Wide
// enough for its title and every line at once.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 320;

    // `versionLabel`: "バージョン 0.1.0（ビルド 1）".
    explicit AboutBox(const QString& versionLabel, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return name_; }
    QLabel* versionLabel() const { return version_; }
    QPushButton* closeButton() const { return close_; }

private:
    QLabel* name_;
    QLabel* version_;
    QPushButton* close_;
};

} // namespace parlo::app
