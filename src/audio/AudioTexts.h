#pragma once

#include <QString>

// The microphone failures' texts that name the system's default microphone or its sound
// service, in one place for wording passes.
namespace parlo::AudioTexts {

// Converting the microphone's audio to the recognisers' format: no converter for the
// format, no memory for it, a block that failed, the end that failed.
QString conversionUnsupported();
QString conversionOutOfMemory();
QString conversionFailed();
QString conversionEndFailed();

// A step of opening the chosen microphone failed with `status`.
QString deviceFailed(const QString& step, qint32 status);
// Opening or starting (`what`) did not return in time.
QString unresponsive(const QString& what);
QString noDevice();
// The default input changed between opening and starting.
QString defaultChanged();

} // namespace parlo::AudioTexts
