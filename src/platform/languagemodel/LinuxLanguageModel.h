#pragma once

#include "platform/languagemodel/LanguageModel.h"

namespace parlo::platform {

// Linux has no on-device language model that the system provides. This backend says
// so: it is always unavailable, so polishing and mail drafting fall back to their
// rule-based results with the "unavailable" notes, and no request is ever sent.
class LinuxLanguageModel final : public LanguageModel {
public:
    LanguageModelStatus status() const override;
    std::shared_ptr<LanguageModelSession> makeSession(const QString& instructions) override;
    bool countsTokens() const override { return false; }
    qint64 contextSize() const override { return 0; }
    QCoro::Task<core::Expected<qint64, LanguageModelError>> tokenCount(QString text) override;
};

} // namespace parlo::platform
