#pragma once

#include <QString>
#include <QtGlobal>

namespace parlo::WhisperModelStore {

// One model file.
struct Artifact {
    QString path; // relative to the build's folder, "/"-separated
    QString url; // absolute HTTPS URL at the pinned revision; empty while unknown
    qint64 size = 0; // exact size in bytes
    QString sha256; // 64 lower-case hex digits; empty while unknown (never verified)

    bool operator==(const Artifact&) const = default;
};

} // namespace parlo::WhisperModelStore
