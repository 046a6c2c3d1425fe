#include "recognition/whisper/WhisperModelSources.h"

using namespace Qt::StringLiterals;

namespace parlo::WhisperModelSources {

namespace {

constexpr qint64 gibibyte = qint64(1) << 30;
// "2.9 GiB", "1.1 GiB": the figures round to a tenth of a GiB and the compact build's is
// stated a little above its real size, so a file may lie this far from them.
constexpr qint64 sizeMargin = 128 * (qint64(1) << 20);

const QString downloadBase = u"https://huggingface.co/ggerganov/whisper.cpp/resolve/main/"_s;

} // namespace

const Source& source(WhisperModelVariant variant)
{
    static const Source large{"ggml-large-v3.bin", qint64(2.9 * gibibyte), "ad82bf6a9043ceed055076d0fd39f5f186ff8062"};
    static const Source compact{"ggml-large-v3-q5_0.bin", qint64(1.1 * gibibyte), "e6e2ed78495d403bef4b7cff42ef4aaadcfea8de"};
    return variant == WhisperModelVariant::largeV3 ? large : compact;
}

WhisperModelStore::Artifact artifact(WhisperModelVariant variant)
{
    const Source& file = source(variant);
    const QString name = QString::fromLatin1(file.fileName);
    return {name, downloadBase + name, file.publishedSize, QString::fromLatin1(file.sha1),
            WhisperModelStore::DigestAlgorithm::sha1, sizeMargin};
}

} // namespace parlo::WhisperModelSources
