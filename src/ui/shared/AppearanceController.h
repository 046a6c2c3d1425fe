#pragma once

#include "platform/desktop/AppAppearance.h"

#include <QObject>

namespace parlo::ui {

// Applies the chosen appearance to the whole application: it sets the application
// palette of the resolved scheme, and for `system` follows the desktop's preference
// while the program runs. Owned by the application's composition code; main thread.
class AppearanceController : public QObject {
    Q_OBJECT

public:
    // `probe` must outlive the controller.
    explicit AppearanceController(platform::ColorSchemeProbe& probe, QObject* parent = nullptr);

    // Sets the appearance and applies it at once.
    void apply(AppAppearance appearance);

    AppAppearance appearance() const { return appearance_; }
    // The scheme in effect.
    platform::ColorScheme scheme() const { return resolvedScheme(appearance_, probe_.current()); }

signals:
    // After the application palette changed to another scheme.
    void schemeChanged(platform::ColorScheme scheme);

private:
    void refresh();

    platform::ColorSchemeProbe& probe_;
    AppAppearance appearance_ = AppAppearance::system;
    std::optional<platform::ColorScheme> applied_;
};

} // namespace parlo::ui
