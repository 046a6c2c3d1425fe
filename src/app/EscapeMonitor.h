#pragma once

#include "platform/input/KeyMonitor.h"
#include "session/VoicePhase.h"

#include <QObject>

#include <functional>

namespace parlo::app {

// Escape is watched while an abortable phase runs and no cancel is under way.
bool wantsAbortMonitors(VoicePhase phase, bool isCancelling);

// Whether a key seen on the desktop cancels: Escape pressed without Shift, Control,
// Alt or Super while the phase is abortable, unless it went to one of Parlo's own
// modal windows (an alert or sheet handles its own Escape).
bool escapeCancels(const platform::MonitoredKey& key, VoicePhase phase, bool toOwnModalWindow);

// Watches Escape in every application while installed, without taking the key from
// the application it goes to. Uses the desktop key monitor; where that cannot run, it
// watches Parlo's own windows only. `onCancel` runs when `escapeCancels` holds for the
// phase `currentPhase` gives at that moment.
//
// Contract: main thread only.
class EscapeMonitor : public QObject {
    Q_OBJECT

public:
    EscapeMonitor(platform::KeyMonitor& keys, std::function<VoicePhase()> currentPhase, std::function<void()> onCancel,
                  QObject* parent = nullptr);
    ~EscapeMonitor() override;

    // Installs the monitor when `wanted` and removes it otherwise; nothing when it is
    // already so.
    void update(bool wanted);
    bool isInstalled() const { return installed_; }
    // Whether the installed monitor sees other applications' keys too.
    bool watchesDesktop() const { return keys_.isRunning(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handle(const platform::MonitoredKey& key, bool toOwnModalWindow);

    platform::KeyMonitor& keys_;
    std::function<VoicePhase()> currentPhase_;
    std::function<void()> onCancel_;
    bool installed_ = false;
    bool filtering_ = false;
};

} // namespace parlo::app
