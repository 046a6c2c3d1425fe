#pragma once

#include "recognition/whisper/WhisperBuilds.h"
#include "recognition/whisper/WhisperInferenceBackend.h"
#include "support/LoopbackHttpServer.h"

#include <QCryptographicHash>

namespace parlo::test {

// A Whisper model file served from a loopback server under each build's file name, and
// the sources that download it from there (and from nowhere else): a first start's
// model download without the network. For targets that link the Whisper recogniser.
struct ServedWhisperModel {
    explicit ServedWhisperModel(QByteArray model)
        : bytes(std::move(model))
    {
        server.setHandler([this](const LoopbackHttpServer::Request& request) {
            return LoopbackHttpServer::file(bytes, request);
        });
    }

    // Each build's model is kept in `folder(build)`; `revision` names the served file.
    WhisperInferenceBackend::Sources sources(std::function<QString(WhisperModelVariant)> folder,
                                             const QString& revision)
    {
        WhisperInferenceBackend::Sources sources;
        sources.folder = std::move(folder);
        sources.artifacts = [this](WhisperModelVariant build) {
            const QString name = WhisperBuilds::modelFileName(build);
            return std::vector<WhisperModelStore::Artifact>{
                {name, server.url(u'/' + name).toString(), bytes.size(),
                 QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()),
                 WhisperModelStore::DigestAlgorithm::sha1}};
        };
        sources.revision = [revision](WhisperModelVariant) { return revision; };
        sources.policy = platform::DownloadPolicy{[](const QUrl& url) { return url.host() == u"127.0.0.1"; }};
        return sources;
    }

    QByteArray bytes;
    LoopbackHttpServer server;
};

} // namespace parlo::test
