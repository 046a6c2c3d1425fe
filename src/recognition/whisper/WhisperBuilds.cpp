/*
 * Maps each Whisper variant to its folder, model file name, artifact list and revision string, all
 * drawn from the model sources table. largeV3 gets its own set, and every other variant gets the
 * compact set.
 */
#include "recognition/whisper/WhisperBuilds.h"

#include "platform/system/AppPaths.h"
#include "recognition/whisper/WhisperModelSources.h"

using namespace Qt::StringLiterals;

namespace parlo::WhisperBuilds {

namespace {

using WhisperModelStore::Artifact;

QString buildFolder(const QString& name)
{
    return platform::AppPaths::standard().applicationSupport + u"/Models/"_s + name;
}

} // namespace

QString loadingMessage(WhisperModelVariant variant)
{
    return parlo::displayName(variant) + u"をこのコンピューターのメモリへ読み込んでいます…"_s;
}

QString modelDirectory(WhisperModelVariant variant)
{
    // The function statics are built on the first call, so a later change to the application data
    // folder is not seen.
    static const QString large = buildFolder(u"Whisper-large-v3"_s);
    static const QString compact = buildFolder(u"Whisper-large-v3-947MB"_s);
    return variant == WhisperModelVariant::largeV3 ? large : compact;
}

QString modelFileName(WhisperModelVariant variant)
{
    return QString::fromLatin1(WhisperModelSources::source(variant).fileName);
}

const std::vector<Artifact>& artifacts(WhisperModelVariant variant)
{
    static const std::vector<Artifact> large{WhisperModelSources::artifact(WhisperModelVariant::largeV3)};
    static const std::vector<Artifact> compact{WhisperModelSources::artifact(WhisperModelVariant::largeV3Compact947)};
    return variant == WhisperModelVariant::largeV3 ? large : compact;
}

QString expectedRevision(WhisperModelVariant variant)
{
    const auto& file = WhisperModelSources::source(variant);
    // For example "name@sha1:digits": a changed pinned file name or digest yields a different
    // revision, which the model store compares with its record.
    return QString::fromLatin1(file.fileName) + u"@sha1:"_s + QString::fromLatin1(file.sha1);
}

} // namespace parlo::WhisperBuilds
