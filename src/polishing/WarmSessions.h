#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace parlo {

// Keeps one prewarmed model session for the instructions of the request expected next.
// A prewarmed session serves one request only; a request for other instructions gets a
// new session and leaves the cached one in place. Main thread only.
template<typename Session>
class WarmSessions {
public:
    using Make = std::function<Session(const QString& instructions)>;
    using Prewarm = std::function<void(const Session&)>;

    WarmSessions(Make make, Prewarm prewarmSession)
        : make_(std::move(make))
        , prewarmSession_(std::move(prewarmSession))
    {
    }

    // Prewarms the cached session for `instructions` again, or replaces the cache with
    // a new, prewarmed session for them.
    void warm(const QString& instructions)
    {
        if (!warmed_ || warmed_->first != instructions)
            warmed_.emplace(instructions, make_(instructions));
        prewarmSession_(warmed_->second);
    }

    // The cached session when it was made for exactly `instructions` (the cache is then
    // empty); otherwise a new session.
    Session take(const QString& instructions)
    {
        if (warmed_ && warmed_->first == instructions) {
            Session session = std::move(warmed_->second);
            warmed_.reset();
            return session;
        }
        return make_(instructions);
    }

    const std::optional<std::pair<QString, Session>>& warmed() const { return warmed_; }

private:
    Make make_;
    Prewarm prewarmSession_;
    std::optional<std::pair<QString, Session>> warmed_;
};

} // namespace parlo
