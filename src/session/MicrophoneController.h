#pragma once

#include "core/Task.h"

#include <QString>

namespace parlo {

class AppModel;
class RunIdentity;
class SettingsPersistence;

// The microphones of the model: the listed and pinned devices kept current by a 2 s
// poll, the user's choice of input device, the notes about devices that came or went,
// and why this session's take did not use the chosen device.
//
// Owned by the model; main thread only.
class MicrophoneController {
public:
    MicrophoneController(AppModel& model, RunIdentity& run, SettingsPersistence& settings);
    ~MicrophoneController();
    MicrophoneController(const MicrophoneController&) = delete;
    MicrophoneController& operator=(const MicrophoneController&) = delete;

    // Lists the microphones now and again every 2 s.
    void startPolling();
    void selectInputDevice(const QString& uid);
    QString missingNote() const;
    QString activeName() const;
    QString key() const;

    // Why the chosen microphone was not used this session; empty when it was.
    const QString& fallbackNote() const { return fallbackNote_; }
    // A session starts: the pinned device is missing, or all is well.
    void noteSessionStart();
    // The pinned device was present but could not be opened.
    void noteUnopenedDevice();

    // The first-run guide asks for the microphone itself while this holds.
    bool requestDeferred() const { return requestDeferred_; }
    void deferRequest() { requestDeferred_ = true; }
    void endRequestDeferral() { requestDeferred_ = false; }

private:
    void refresh();

    AppModel& model_;
    RunIdentity& run_;
    SettingsPersistence& settings_;
    QString fallbackNote_;
    bool requestDeferred_ = false;
    bool hasRefreshed_ = false;
    core::TaskHandle<void> pollTimer_;
};

} // namespace parlo
