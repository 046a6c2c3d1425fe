#pragma once

namespace parlo::platform {

// Opens the desktop's settings for sound input in a process of its own: the PulseAudio
// volume control on its input devices, else GNOME's or KDE's sound settings. False when
// none of them is installed or it could not be started. Main thread.
bool openSoundInputSettings();

} // namespace parlo::platform
