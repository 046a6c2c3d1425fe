#pragma once

#include <QMutex>

#include <memory>

namespace parlo {

// Keeps what was derived from the last input (a vocabulary prepared for matching),
// so that repeated calls with the same vocabulary skip the preparation. One slot,
// thread-safe; the value is shared, so a caller may keep using it after another
// input replaced it.
template<class Input, class Value>
class PreparedCache {
public:
    template<class Build>
    std::shared_ptr<const Value> get(const Input& input, Build build)
    {
        QMutexLocker lock(&mutex_);
        if (!value_ || !(input_ == input)) {
            value_ = std::make_shared<const Value>(build(input));
            input_ = input;
        }
        return value_;
    }

private:
    QMutex mutex_;
    Input input_{};
    std::shared_ptr<const Value> value_;
};

} // namespace parlo
