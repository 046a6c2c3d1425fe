#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"
#include "translation/LocalTranslationFailure.h"
#include "translation/TranslationAvailability.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <variant>

namespace parlo {

// How a backend's translation ended without a text: cancelled or one of the
// translator's errors (passed on unchanged), or a failure of the translation engine
// with its reason (which the translator reports as `failed`).
using LocalTranslationBackendError = std::variant<LocalTranslationFailure, core::Error>;
using LocalTranslationBackendResult = core::Expected<QString, LocalTranslationBackendError>;

// Does the actual translation for LocalTranslator.
//
// Contract: main thread only; the coroutines resume their caller on the main thread,
// once. The caller keeps the backend alive until they return.
class LocalTranslationBackend {
public:
    // (current, total): the number of the chunk about to be translated, from 1.
    using Progress = std::function<void(int current, int total)>;

    virtual ~LocalTranslationBackend() = default;

    // Translates English text (already validated) into Japanese. Ends with a
    // cancellation when `token` is cancelled or `cancel` is called meanwhile.
    virtual QCoro::Task<LocalTranslationBackendResult> translate(QString text, core::CancelToken token) = 0;
    virtual QCoro::Task<TranslationAvailability> availability() = 0;
    // Cancels the translation in progress, if any, and forgets it.
    virtual void cancel() = 0;

    // Called on the main thread during a translation of more than one chunk.
    const Progress& onProgress() const { return onProgress_; }
    void setOnProgress(Progress progress) { onProgress_ = std::move(progress); }

private:
    Progress onProgress_;
};

} // namespace parlo
