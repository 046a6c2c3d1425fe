#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace parlo::test {

// Tests stay on this machine: a request to any other host goes to a proxy on a closed
// local port and fails at once, for this process and every program it starts (Qt never
// proxies loopback, so the tests' own servers still answer). A launch that prepares the
// Whisper model, for instance, meets the download's failure instead of the internet.
inline void keepNetworkLocal()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qputenv(name, "http://127.0.0.1:9");
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
}

} // namespace parlo::test
