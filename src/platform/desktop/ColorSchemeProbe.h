#pragma once

#include <QObject>

namespace parlo::platform {

enum class ColorScheme {
    light,
    dark,
};

// Whether the desktop prefers a light or a dark look (Qt 6.4 has no interface for it).
//
// Contract: main thread only. `current` answers at once with the best knowledge so
// far; `changed` is emitted on the main thread each time that answer changes, also
// when a first answer arrives after start-up.
class ColorSchemeProbe : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ColorScheme current() const = 0;

signals:
    void changed();
};

} // namespace parlo::platform
