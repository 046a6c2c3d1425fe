#pragma once

#include "platform/updates/UpdateFramework.h"

#include <QString>

#include <optional>

// The one-line update status shown to the user, and the errors Parlo hands to the
// update framework (domain "Parlo.Updates").
namespace parlo::UpdateStatusText {

// No update feed, or no update framework on this computer: nothing updates the build.
inline const QString notConfigured = QStringLiteral("このビルドは自動では更新されません。");
inline const QString ready = QStringLiteral("更新を確認できます。");
inline const QString startFailed = QStringLiteral("更新機能を開始できませんでした。アプリを再起動してください。");
inline const QString checking = QStringLiteral("更新を確認しています…");
inline const QString checkFinished = QStringLiteral("更新の確認が終わりました。");
inline const QString installWaiting = QStringLiteral("処理の完了後に更新をインストールします。");
inline const QString installOnQuit = QStringLiteral("次回アプリを終了するときに更新します。");

// Code 1: a check or an update refused because a dictation session is busy.
platform::UpdateError busyError();
// Code 2: the found update's download address is missing or fails the address rules.
platform::UpdateError downloadAddressError();

// Whether the error comes from the network: the download layer's domain, an error that
// wraps one (one level), or one of the framework's feed and download failures.
bool isNetworkFailure(const platform::UpdateError& error);

// The line after a finished cycle. Without an error, a user's check that was under way
// ends with checkFinished and any other line stays; with an error, the first matching
// row of the status table decides, worded for a user's check or an automatic one.
QString after(const std::optional<platform::UpdateError>& error, platform::UpdateCheckKind check,
              const QString& current);

} // namespace parlo::UpdateStatusText
