#pragma once

#include "platform/desktop/Clipboard.h"

#include <chrono>
#include <optional>

namespace parlo::platform {

// Reads the clipboard (the CLIPBOARD selection) of another application over an X
// connection of its own, so that no event loop waits for the owner: only the calling
// thread does. It asks only for the types worth keeping (ClipboardTypes::kept), names
// them as the toolkit does (text as "text/plain" in UTF-8), and leaves out a type the
// owner refuses or sends empty (markers excepted), one larger than the limit, and one
// that does not arrive in time.
//
// Contract: blocking; call it on a thread of its own, never on the main thread. Not for
// a clipboard this process owns (it would wait for its own event loop).
class X11SelectionReader {
public:
    struct Limits {
        qint64 maximumBytesPerType = qint64(64) << 20;
        qint64 maximumBytes = qint64(128) << 20; // all types together
        std::chrono::milliseconds perType{5000}; // the toolkits' own patience
        std::chrono::milliseconds overall{10000};
    };

    // The clipboard's one item (none when it is empty or every type was left out);
    // nothing when no X server can be reached.
    static std::optional<QList<ClipboardItem>> read(const Limits& limits);
};

} // namespace parlo::platform
