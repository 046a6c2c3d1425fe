/*
 * Reads another X client's CLIPBOARD selection over a private xcb connection, using an unmapped
 * input-only window of its own. Session connects in its constructor. read() checks that an owner
 * exists, takes a server timestamp, asks for TARGETS, then converts each kept target into a
 * numbered property on its window, following INCR transfers. Each conversion is bounded by a
 * per-type deadline and byte limit, and the whole read by an overall deadline and byte total.
 * X11SelectionReader::read returns nullopt only when no connection could be made; otherwise it
 * returns at most one item.
 */
#include "platform/desktop/X11SelectionReader.h"

#include "platform/desktop/ClipboardTypes.h"

#include <QHash>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace parlo::platform {

namespace {

using Clock = std::chrono::steady_clock;

// xcb replies and events are malloc'd and must be released with free.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template<typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// The text targets, the most faithful first; whichever is offered first in this order
// becomes "text/plain" (UTF-8).
const QStringList textTargets{QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain"), QStringLiteral("STRING"),
                              QStringLiteral("TEXT")};
// Another encoding of the same text.
const QString compoundText = QStringLiteral("COMPOUND_TEXT");

class Session {
public:
    // end_ starts counting at construction, so connecting counts against the overall limit.
    explicit Session(const X11SelectionReader::Limits& limits)
        : limits_(limits)
        , end_(Clock::now() + limits.overall)
    {
        // Without DISPLAY, connection_ stays null and read reports nullopt.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        // xcb_connect returns an object even on failure, and that object still has to be
        // disconnected.
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        // Steps to the screen number the display name chose.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        window_ = xcb_generate_id(connection_);
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // The window is never mapped. PROPERTY_CHANGE is needed both for the timestamp trick and
        // for INCR pieces.
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }

    ~Session()
    {
        if (!connection_)
            return;
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
        xcb_disconnect(connection_);
    }

    bool connected() const { return connection_ != nullptr; }

    QList<ClipboardItem> read()
    {
        clipboard_ = atom("CLIPBOARD");
        // No owner is an empty list, not nullopt: the server was reached and the clipboard is
        // empty.
        if (!ownerExists())
            return {};
        incr_ = atom("INCR");
        timestamp_ = serverTime();
        const auto offered = targets();
        if (!offered)
            return {};

        QStringList names;
        for (const xcb_atom_t target : *offered)
            names.append(atomName(target));
        ClipboardItem item;
        bool textDone = false;
        qint64 total = 0;
        int propertyIndex = 0;
        // Entries read before the overall deadline are kept when the loop breaks.
        for (const QString& name : ClipboardTypes::kept(names)) {
            if (Clock::now() >= end_)
                break;
            QString request = name;
            QString stored = name;
            // All text targets collapse into one text/plain entry, fetched the first time any of
            // them appears. If STRING and UTF8_STRING are both offered, UTF8_STRING is requested.
            if (textTargets.contains(name)) {
                if (textDone)
                    continue;
                textDone = true;
                request = firstOffered(textTargets, names);
                stored = QStringLiteral("text/plain");
            } else if (name == compoundText || !ClipboardTypes::writableAsGiven(name)) {
                continue;
            }
            // Each conversion lands in its own property (PARLO_CLIPBOARD_0, _1, …). The byte limit
            // is the smaller of the per-type cap and what remains of the total: for instance, a 4
            // MiB cap with 10 of 12 MiB already used leaves 2 MiB.
            auto data = convert(atom(request.toLatin1()), atom("PARLO_CLIPBOARD_" + QByteArray::number(propertyIndex++)),
                                std::min(limits_.maximumBytesPerType, limits_.maximumBytes - total));
            if (!data)
                continue;
            if (stored == u"text/plain") {
                // A trailing NUL from the owner is dropped.
                if (data->endsWith('\0'))
                    data->chop(1);
                // STRING and TEXT data is read as Latin-1 and converted, so text/plain is always
                // UTF-8.
                if (request == u"STRING" || request == u"TEXT")
                    data = QString::fromLatin1(*data).toUtf8();
            }
            if (!ClipboardTypes::carriesContent(stored, *data))
                continue;
            // Only accepted entries count toward the total.
            total += data->size();
            item.entries.append({stored, std::move(*data)});
        }
        if (item.entries.isEmpty())
            return {};
        return {item};
    }

private:
    static QString firstOffered(const QStringList& preferred, const QStringList& offered)
    {
        for (const QString& name : preferred) {
            if (offered.contains(name))
                return name;
        }
        // Falls back to the first preferred name when none is offered.
        return preferred.front();
    }

    xcb_atom_t atom(const QByteArray& name)
    {
        // Failed lookups are cached as NONE too, so each name costs at most one round trip.
        if (const auto known = atoms_.constFind(name); known != atoms_.cend())
            return *known;
        Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, quint16(name.size()), name.constData()), nullptr));
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        atoms_.insert(name, value);
        return value;
    }

    QString atomName(xcb_atom_t value)
    {
        Owned<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, value), nullptr));
        if (!reply)
            return {};
        return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    }

    bool ownerExists()
    {
        Owned<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
        return reply && reply->owner != XCB_NONE;
    }

    // A server time stamp for the requests (owners may refuse CurrentTime): the time of
    // a property change on our own window.
    xcb_timestamp_t serverTime()
    {
        const xcb_atom_t property = atom("PARLO_CLIPBOARD_TIME");
        // A zero-length append changes nothing, yet still produces a PropertyNotify that carries
        // the server's time.
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, property, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection_);
        const auto event = waitFor(
            [&](const xcb_generic_event_t* e) {
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                return (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->window == window_
                    && change->atom == property;
            },
            Clock::now() + limits_.perType);
        // On timeout, CurrentTime is used instead.
        return event ? reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time
                     : xcb_timestamp_t(XCB_CURRENT_TIME);
    }

    std::optional<std::vector<xcb_atom_t>> targets()
    {
        const auto data = convert(atom("TARGETS"), atom("PARLO_CLIPBOARD_TARGETS"), 64 * 1024);
        if (!data)
            return std::nullopt;
        // TARGETS is a list of 32-bit atoms, and a trailing partial atom is ignored: 42 bytes
        // gives 10 atoms.
        std::vector<xcb_atom_t> list(size_t(data->size()) / sizeof(xcb_atom_t));
        std::memcpy(list.data(), data->constData(), list.size() * sizeof(xcb_atom_t));
        return list;
    }

    // The owner's data for `target`, through `property` of our window; nothing when it
    // refuses, runs out of time or sends more than `maximumBytes`.
    std::optional<QByteArray> convert(xcb_atom_t target, xcb_atom_t property, qint64 maximumBytes)
    {
        // The wait ends at whichever comes first, the per-type deadline or the overall one.
        const auto deadline = std::min(Clock::now() + limits_.perType, end_);
        xcb_convert_selection(connection_, window_, clipboard_, target, property, timestamp_);
        xcb_flush(connection_);
        const auto notified = waitFor(
            [&](const xcb_generic_event_t* e) {
                const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
                // The 0x7f mask strips the sent-event bit, which is set because owners deliver
                // SelectionNotify through SendEvent.
                return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY && notify->requestor == window_
                    && notify->selection == clipboard_ && notify->target == target;
            },
            deadline);
        // A NONE property means the owner refused the conversion.
        if (!notified || reinterpret_cast<const xcb_selection_notify_event_t*>(notified.get())->property == XCB_NONE)
            return std::nullopt;
        xcb_atom_t type = XCB_NONE;
        auto data = takeProperty(property, maximumBytes, &type);
        // Under INCR, the first property only announces the transfer. takeProperty's deletion of
        // it tells the owner to send the first piece.
        if (!data || type != incr_)
            return data;
        return receiveIncrementally(property, maximumBytes, deadline);
    }

    // The INCR protocol: the owner sends the data in pieces, each once we deleted the
    // previous one, and ends with an empty piece.
    std::optional<QByteArray> receiveIncrementally(xcb_atom_t property, qint64 maximumBytes,
                                                   Clock::time_point deadline)
    {
        QByteArray data;
        while (true) {
            // Our own deletions also raise PropertyNotify; the NEW_VALUE check skips them.
            const auto piece = waitFor(
                [&](const xcb_generic_event_t* e) {
                    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                    return (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->window == window_
                        && change->atom == property && change->state == XCB_PROPERTY_NEW_VALUE;
                },
                deadline);
            if (!piece)
                return std::nullopt;
            // The limit shrinks by what has arrived so far, so the pieces together never exceed
            // maximumBytes.
            const auto chunk = takeProperty(property, maximumBytes - data.size(), nullptr);
            if (!chunk)
                return std::nullopt;
            // An empty piece ends the transfer.
            if (chunk->isEmpty())
                return data;
            data += *chunk;
        }
    }

    // Reads and deletes the property; nothing when it is larger than `maximumBytes`.
    std::optional<QByteArray> takeProperty(xcb_atom_t property, qint64 maximumBytes, xcb_atom_t* type)
    {
        // Offsets and lengths are in 32-bit units, so 1 << 18 of them is 1 MiB.
        constexpr quint32 chunkLongs = 1 << 18; // 1 MiB a request
        QByteArray data;
        quint32 offsetLongs = 0;
        bool tooLarge = false;
        while (true) {
            Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, offsetLongs, chunkLongs),
                nullptr));
            if (!reply)
                return std::nullopt;
            if (type)
                *type = reply->type;
            const int length = xcb_get_property_value_length(reply.get());
            // Checked before appending. An oversized property is still deleted below and then
            // reported as nothing.
            if (data.size() + length > maximumBytes) {
                tooLarge = true;
                break;
            }
            data.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
            if (reply->bytes_after == 0)
                break;
            // While bytes_after is nonzero, a full 1 MiB chunk is a multiple of 4 bytes, so the
            // offset advances exactly.
            offsetLongs += quint32(length) / 4;
        }
        // Deleting the property is also what asks an INCR owner for the next piece.
        xcb_delete_property(connection_, window_, property);
        xcb_flush(connection_);
        if (tooLarge)
            return std::nullopt;
        return data;
    }

    template<typename Match>
    Owned<xcb_generic_event_t> waitFor(Match matches, Clock::time_point deadline)
    {
        while (true) {
            // Events that do not match are freed and dropped.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                Owned<xcb_generic_event_t> owned(event);
                if (matches(event))
                    return owned;
            }
            if (xcb_connection_has_error(connection_))
                return nullptr;
            // Less than a millisecond left rounds down to zero and ends the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return nullptr;
            // Each poll sleeps at most a second before the queue is checked again.
            pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&descriptor, 1, int(std::min<qint64>(left.count(), 1000)));
        }
    }

    X11SelectionReader::Limits limits_;
    Clock::time_point end_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t clipboard_ = XCB_NONE;
    xcb_atom_t incr_ = XCB_NONE;
    // CurrentTime until serverTime replaces it with a real server timestamp.
    xcb_timestamp_t timestamp_ = XCB_CURRENT_TIME;
    // Atom cache for atom(), keyed by name.
    QHash<QByteArray, xcb_atom_t> atoms_;
};

} // namespace

std::optional<QList<ClipboardItem>> X11SelectionReader::read(const Limits& limits)
{
    // The session runs on the caller's thread, and its destructor closes the connection when read
    // returns.
    Session session(limits);
    if (!session.connected())
        return std::nullopt;
    return session.read();
}

} // namespace parlo::platform
