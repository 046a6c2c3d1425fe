#include "recognition/whisper/WhisperBuilds.h"

#include "platform/AppPaths.h"
#include "recognition/whisper/WhisperModelSources.h"

namespace parlo::WhisperBuilds {

namespace {

using WhisperModelStore::Artifact;

const QString tokenizerPrefix = u"Tokenizer/"_qs;

// "https://host/repository/resolve/revision/file", or empty while any part is unknown.
QString sourceUrl(const QString& repository, const QString& revision, const QString& file)
{
    const QString& host = WhisperModelSources::pinned().host;
    if (host.isEmpty() || repository.isEmpty() || revision.isEmpty())
        return {};
    return u"https://"_qs + host + u'/' + repository + u"/resolve/"_qs + revision + u'/' + file;
}

std::vector<Artifact> buildArtifacts(WhisperModelVariant variant)
{
    const bool compact = variant == WhisperModelVariant::largeV3Compact947;
    std::vector<Artifact> modelFiles;
    std::vector<Artifact> tokenizerFiles;
    for (const WhisperModelSources::Row& row : WhisperModelSources::rows()) {
        const QString path = QString::fromUtf8(row.path);
        if (path.startsWith(tokenizerPrefix)) {
            tokenizerFiles.push_back({path,
                                      sourceUrl(WhisperModelSources::pinned().tokenizerRepository,
                                                WhisperModelSources::pinned().tokenizerRevision, path.mid(tokenizerPrefix.size())),
                                      row.largeSize, QString::fromUtf8(row.largeDigest)});
            continue;
        }
        const qint64 size = compact ? row.compactSize : row.largeSize;
        if (size == WhisperModelSources::notInBuild)
            continue;
        modelFiles.push_back({path,
                              sourceUrl(WhisperModelSources::pinned().coreMLRepository, WhisperModelSources::pinned().coreMLRevision,
                                        remoteFolder(variant) + u'/' + path),
                              size, QString::fromUtf8(compact ? row.compactDigest : row.largeDigest)});
    }
    modelFiles.insert(modelFiles.end(), tokenizerFiles.begin(), tokenizerFiles.end());
    return modelFiles;
}

QString buildFolder(const QString& name)
{
    return platform::AppPaths::standard().applicationSupport + u"/Models/"_qs + name;
}

} // namespace

QString loadingMessage(WhisperModelVariant variant)
{
    if (variant == WhisperModelVariant::largeV3)
        return u"Whisper large-v3をMacのメモリへ読み込んでいます…"_qs;
    return parlo::displayName(variant) + u"をMacのメモリへ読み込んでいます…（このモデルの初回はCore MLの変換に数分かかります）"_qs;
}

QString modelDirectory(WhisperModelVariant variant)
{
    static const QString large = buildFolder(u"Whisper-large-v3"_qs);
    static const QString compact = buildFolder(u"Whisper-large-v3-947MB"_qs);
    return variant == WhisperModelVariant::largeV3 ? large : compact;
}

QString remoteFolder(WhisperModelVariant variant)
{
    return variant == WhisperModelVariant::largeV3 ? u"openai_whisper-large-v3"_qs : u"openai_whisper-large-v3_947MB"_qs;
}

const std::vector<Artifact>& artifacts(WhisperModelVariant variant)
{
    static const std::vector<Artifact> large = buildArtifacts(WhisperModelVariant::largeV3);
    static const std::vector<Artifact> compact = buildArtifacts(WhisperModelVariant::largeV3Compact947);
    return variant == WhisperModelVariant::largeV3 ? large : compact;
}

QString expectedRevision(WhisperModelVariant variant)
{
    const QString pinned = WhisperModelSources::pinned().coreMLRevision + u'+' + WhisperModelSources::pinned().tokenizerRevision;
    if (variant == WhisperModelVariant::largeV3)
        return pinned;
    return remoteFolder(variant) + u'@' + pinned;
}

} // namespace parlo::WhisperBuilds
