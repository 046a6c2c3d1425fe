/*
 * Table test of qtPlatformFor, which picks the Qt platform plugin name from the session kind,
 * whether the user already chose one, and a callback that probes for an X server. Each row also
 * states whether the probe must run. A counter in the callback checks that it is called exactly
 * once or not at all, so the probe runs only in a Wayland session without a user choice.
 */
#include "app/QtPlatformChoice.h"

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::app;

namespace {

using Kind = platform::DesktopSessionKind;

TEST(QtPlatformChoice, X11WhereAWaylandSessionHasAnXServerAndTheUserChoseNothing)
{
    struct Case {
        Kind session;
        bool userChose;
        bool xServer;
        QByteArray platform;
        bool asksForTheServer;
    };
    const Case cases[] = {
        {Kind::wayland, false, true, "xcb", true},
        {Kind::wayland, false, false, "", true}, // no X server: Qt's choice, the keys unavailable
        {Kind::wayland, true, true, "", false},  // QT_QPA_PLATFORM set by the user
        {Kind::wayland, true, false, "", false},
        {Kind::x11, false, true, "", false}, // Qt starts on xcb by itself
        {Kind::x11, false, false, "", false},
        {Kind::x11, true, true, "", false},
    };
    for (const Case& c : cases) {
        int asked = 0;
        // The lambda counts its calls and answers with the row's xServer value.
        const QByteArray platform = qtPlatformFor(c.session, c.userChose, [&] {
            ++asked;
            return c.xServer;
        });
        // The label is built from the row's inputs so that a failing row can be identified in the
        // output.
        const std::string name = std::string(c.session == Kind::wayland ? "wayland" : "x11")
            + (c.userChose ? " chosen" : "") + (c.xServer ? " with X" : " without X");
        EXPECT_EQ(platform, c.platform) << name;
        EXPECT_EQ(asked, c.asksForTheServer ? 1 : 0) << name;
    }
}

} // namespace
