#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <vector>

namespace parlo::platform {

// Which URLs a download may fetch: the first request and every redirect target.
struct DownloadPolicy {
    std::function<bool(const QUrl&)> allows;

    // HTTPS only, also across redirects: what production uses.
    static DownloadPolicy httpsOnly();
};

// An ephemeral HTTP session for one preparation of model files: nothing is cached or
// kept on disk, and redirects are followed only to URLs the policy allows. It carries
// the time-outs its transfers apply: one without any progress, one for the whole.
//
// Contract: main thread only. Replies it hands out are owned by the session (deleted
// with it, or later by their users); `invalidateAndCancel` aborts all running ones
// and refuses new requests.
class DownloadSession final : public QObject {
    Q_OBJECT

public:
    struct Configuration {
        double requestTimeout = 180; // seconds without any progress of a transfer
        double resourceTimeout = 604800; // seconds for a whole transfer
        DownloadPolicy policy = DownloadPolicy::httpsOnly();
    };

    explicit DownloadSession(Configuration configuration, QObject* parent = nullptr);
    ~DownloadSession() override;

    const Configuration& configuration() const { return configuration_; }
    bool allows(const QUrl& url) const;

    // Starts a GET of a URL the policy allows; none after invalidateAndCancel or for
    // a URL the policy refuses. A redirect to a refused URL ends the reply with
    // `refusedRedirect` set on it (the reply's "parloRefusedRedirect" property).
    QNetworkReply* get(const QNetworkRequest& request);
    void invalidateAndCancel();
    bool isInvalidated() const { return invalidated_; }

    static bool wasRefusedRedirect(const QNetworkReply* reply);
    // Ends a running reply as aborted, from inside one of the reply's own signals (the
    // events of the reply that follow wait behind it). A reply that has already failed is
    // left to end by itself (its end is on its way): aborting it again would report a
    // second error.
    static void abort(QNetworkReply* reply);
    // The same from the event loop (a time-out, a cancellation, the session's end): the
    // reply first takes what its network thread has already sent (takeArrived), so that
    // one that failed meanwhile, its failure still on the way, ends by itself too.
    static void abortFromEventLoop(QNetworkReply* reply);
    // Delivers the events the reply's network thread has already sent (data, a failure,
    // the end); from the event loop only, never inside one of the reply's own signals.
    static void takeArrived(QNetworkReply* reply);

private:
    Configuration configuration_;
    QNetworkAccessManager manager_;
    std::vector<QPointer<QNetworkReply>> replies_;
    bool invalidated_ = false;
};

} // namespace parlo::platform
