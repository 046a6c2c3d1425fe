#pragma once

#include <QString>
#include <QtGlobal>

namespace parlo::WhisperModelStore {

// The digest a model file is pinned by. SHA-1 only where the publisher states no other.
enum class DigestAlgorithm { sha256, sha1 };

// "sha256", "sha1": the name the verification record stores.
QString algorithmName(DigestAlgorithm algorithm);

// One model file.
struct Artifact {
    QString path; // relative to the build's folder, "/"-separated
    QString url; // absolute HTTPS URL at the pinned revision; empty while unknown
    qint64 size = 0; // size in bytes: exact, or as published when `sizeMargin` is set
    QString digest; // lower-case hex digits of `digestAlgorithm`; empty while unknown (never verified)
    DigestAlgorithm digestAlgorithm = DigestAlgorithm::sha256;
    // How far the real size may lie from `size`, for a size published only roughly; a
    // file or download outside it is never accepted. 0: `size` is exact.
    qint64 sizeMargin = 0;

    qint64 largestSize() const { return size + sizeMargin; }
    bool fitsSize(qint64 bytes) const { return bytes >= size - sizeMargin && bytes <= size + sizeMargin; }

    bool operator==(const Artifact&) const = default;
};

} // namespace parlo::WhisperModelStore
