/*
 * Builds Parlo's own update errors and chooses the status line after an update cycle. `after`
 * tries its rows in a fixed order and stops at the first match: the framework's postponed,
 * cancelled and no-update outcomes, then the busy error, then network failures, then a general
 * failure line. Each error row has one wording for a user's check and another for an automatic
 * one.
 */
#include "updates/UpdateStatusText.h"

namespace parlo::UpdateStatusText {

using platform::UpdateError;
using Domain = UpdateError::Domain;

namespace {

bool isFramework(const UpdateError& error, platform::UpdateFrameworkCode code)
{
    // Domain and code must both match, so the same number under another domain does not count.
    return error.domain == Domain::framework && error.code == code;
}

} // namespace

UpdateError busyError()
{
    return {Domain::parlo, 1, QStringLiteral("音声入力・翻訳の完了後に更新できます。"), std::nullopt};
}

UpdateError downloadAddressError()
{
    return {Domain::parlo, 2, QStringLiteral("更新ファイルの配信先を確認できませんでした。"), std::nullopt};
}

bool isNetworkFailure(const UpdateError& error)
{
    using namespace platform;
    // Only the directly wrapped domain is checked, which is the one level of wrapping.
    if (error.domain == Domain::network || error.underlyingDomain == Domain::network)
        return true;
    return isFramework(error, feedUnreadable) || isFramework(error, feedFailed) || isFramework(error, feedResumeFailed)
        || isFramework(error, downloadFailed);
}

QString after(const std::optional<UpdateError>& error, platform::UpdateCheckKind check, const QString& current)
{
    // Only the exact `checking` line turns into `checkFinished`; for example, `installWaiting`
    // stays as it is.
    if (!error)
        return current == checking ? checkFinished : current;
    const bool user = check == platform::UpdateCheckKind::userInitiated;
    if (isFramework(*error, platform::installationPostponed))
        return QStringLiteral("更新のインストールを後回しにしました。");
    if (isFramework(*error, platform::installationCancelled))
        return QStringLiteral("更新のインストールを取り消しました。");
    if (isFramework(*error, platform::noUpdateFound))
        return QStringLiteral("最新版を利用しています。");
    // Matched by domain and code alone, so the busy error's message text plays no part.
    if (error->domain == Domain::parlo && error->code == busyError().code)
        return user ? QStringLiteral("音声入力・翻訳の完了後に、もう一度「アップデートを確認」を押してください。")
                    : QStringLiteral("処理中だったため、自動の更新確認を見送りました。「アップデートを確認」からいつでも確認できます。");
    // The order matters here. A postponed install that wraps a network error has already matched
    // the postponed row above.
    if (isNetworkFailure(*error))
        return user ? QStringLiteral("更新情報を取得できませんでした。インターネット接続を確認して、しばらくしてからお試しください。")
                    : QStringLiteral("自動の更新確認で、更新情報を取得できませんでした。次の確認で改めて確かめます。");
    return user ? QStringLiteral("更新を完了できませんでした。更新画面の案内をご確認ください。")
                : QStringLiteral("自動の更新確認を完了できませんでした。「アップデートを確認」からもう一度お試しください。");
}

} // namespace parlo::UpdateStatusText
