#pragma once

#include "platform/mail/MailScriptRunner.h"

namespace parlo::platform {

// Linux has no mail application that takes scripted handler calls. This runner says
// so: the mail application never counts as running, and a call fails as a call to an
// application that is not running would, without doing anything. Mail composition
// then falls back to a mailto: draft opened by the desktop's mail handler.
class UnavailableMailScriptRunner final : public MailScriptRunner {
public:
    bool isMailRunning() const override { return false; }
    core::Expected<MailScriptValue, MailScriptError> callHandler(const QString&, const QString&,
                                                               const QStringList&) override
    {
        return core::unexpected(MailScriptError{
            false, -600, QStringLiteral("このシステムにはスクリプトで操作できるメールアプリケーションがありません")});
    }
};

} // namespace parlo::platform
