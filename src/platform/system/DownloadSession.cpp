/*
 * Wraps a QNetworkAccessManager in a session that checks every URL, including each redirect
 * target, against its policy, and turns off caching and cookie saving on each request. It tracks
 * its replies through weak pointers so that it can abort the live ones once invalidated. Aborts go
 * through the static helpers, which leave alone replies that have already failed, so that no
 * second error is reported.
 */
#include "platform/system/DownloadSession.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlo::platform {

namespace {
constexpr const char* refusedRedirectProperty = "parloRefusedRedirect";
}

DownloadPolicy DownloadPolicy::httpsOnly()
{
    // Refuses any scheme other than https, and any URL without a host.
    return {[](const QUrl& url) { return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty(); }};
}

DownloadSession::DownloadSession(Configuration configuration, QObject* parent)
    : QObject(parent)
    , configuration_(std::move(configuration))
{
    // With this policy a redirect waits until redirectAllowed is emitted on the reply; the handler
    // in get emits it only for targets the policy allows.
    manager_.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    manager_.setCookieJar(nullptr);
}

DownloadSession::~DownloadSession()
{
    invalidateAndCancel();
}

bool DownloadSession::allows(const QUrl& url) const
{
    // An empty policy function refuses every URL.
    return configuration_.policy.allows && configuration_.policy.allows(url);
}

QNetworkReply* DownloadSession::get(const QNetworkRequest& request)
{
    if (invalidated_ || !allows(request.url()))
        return nullptr;
    QNetworkRequest ephemeral = request;
    ephemeral.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    ephemeral.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    ephemeral.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    ephemeral.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = manager_.get(ephemeral);
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (allows(target)) {
            emit reply->redirectAllowed();
            return;
        }
        reply->setProperty(refusedRedirectProperty, true);
        abort(reply);
    });
    // Drops pointers to replies that have already been deleted, so the list does not keep growing
    // across many requests.
    replies_.erase(std::remove_if(replies_.begin(), replies_.end(), [](const auto& r) { return r.isNull(); }), replies_.end());
    replies_.emplace_back(reply);
    return reply;
}

void DownloadSession::invalidateAndCancel()
{
    invalidated_ = true;
    for (const QPointer<QNetworkReply>& reply : replies_) {
        if (reply)
            abortFromEventLoop(reply);
    }
}

void DownloadSession::abort(QNetworkReply* reply)
{
    if (reply && reply->isRunning() && reply->error() == QNetworkReply::NoError)
        reply->abort();
}

void DownloadSession::abortFromEventLoop(QNetworkReply* reply)
{
    const QPointer<QNetworkReply> guarded(reply);
    // Delivers the queued signals before aborting. If delivering them deleted the reply, guarded
    // becomes null and abort does nothing.
    takeArrived(reply);
    abort(guarded);
}

void DownloadSession::takeArrived(QNetworkReply* reply)
{
    // The network thread's signals reach the reply as queued calls posted to it.
    if (reply && reply->isRunning())
        QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
}

bool DownloadSession::wasRefusedRedirect(const QNetworkReply* reply)
{
    return reply && reply->property(refusedRedirectProperty).toBool();
}

} // namespace parlo::platform
