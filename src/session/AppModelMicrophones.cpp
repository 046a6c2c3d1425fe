/*
 * Passes the model's microphone queries and requests straight to the microphone controller, and
 * the settings request to the desktop closures, keeping no state of its own.
 */
#include "session/AppModel.h"

#include "session/MicrophoneController.h"

namespace parlo {

void AppModel::selectInputDevice(const QString& uid)
{
    microphones_->selectInputDevice(uid);
}

QString AppModel::missingMicrophoneNote() const
{
    return microphones_->missingNote();
}

QString AppModel::activeMicrophoneName() const
{
    return microphones_->activeName();
}

const QString& AppModel::microphoneFallbackNote() const
{
    return microphones_->fallbackNote();
}

bool AppModel::microphoneRequestDeferred() const
{
    return microphones_->requestDeferred();
}

void AppModel::deferMicrophoneRequest()
{
    microphones_->deferRequest();
}

// The closure's false result, for no settings to open, is dropped.
void AppModel::openSoundInputSettings()
{
    desktop.openSoundInputSettings();
}

} // namespace parlo
