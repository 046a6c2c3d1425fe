#pragma once

#include <QString>

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace parlo::core {

// A failure with a message for the caller (and, where a caller shows it, the user).
struct Error {
    QString message;

    bool operator==(const Error&) const = default;
};

// Wraps an error so that it converts into any `Expected` with that error type:
// `return unexpected(Error{"..."});` or `return fail("...");`.
template<typename E>
struct Unexpected {
    E error;
};

template<typename E>
Unexpected<std::decay_t<E>> unexpected(E&& error)
{
    return {std::forward<E>(error)};
}

inline Unexpected<Error> fail(QString message)
{
    return {Error{std::move(message)}};
}

// A value or an error (the subset of C++23 std::expected the project needs).
// Reading the value of an error result (or the error of a value) is a programming
// error and asserts.
template<typename T, typename E = Error>
class Expected {
public:
    using value_type = T;
    using error_type = E;

    Expected()
        requires std::is_default_constructible_v<T>
        : state_(std::in_place_index<0>)
    {
    }
    template<typename U = T>
        requires std::is_constructible_v<T, U&&> && (!std::is_same_v<std::decay_t<U>, Expected>)
        && (!std::is_same_v<std::decay_t<U>, Unexpected<E>>)
    Expected(U&& value)
        : state_(std::in_place_index<0>, std::forward<U>(value))
    {
    }
    template<typename G>
        requires std::is_constructible_v<E, G&&>
    Expected(Unexpected<G> failure)
        : state_(std::in_place_index<1>, std::move(failure.error))
    {
    }

    bool hasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() &
    {
        assert(hasValue());
        return std::get<0>(state_);
    }
    const T& value() const&
    {
        assert(hasValue());
        return std::get<0>(state_);
    }
    T&& value() &&
    {
        assert(hasValue());
        return std::get<0>(std::move(state_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const
    {
        assert(!hasValue());
        return std::get<1>(state_);
    }

    template<typename U>
    T valueOr(U&& fallback) const&
    {
        return hasValue() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

private:
    std::variant<T, E> state_;
};

template<typename E>
class Expected<void, E> {
public:
    using value_type = void;
    using error_type = E;

    Expected() = default;
    template<typename G>
        requires std::is_constructible_v<E, G&&>
    Expected(Unexpected<G> failure)
        : error_(std::move(failure.error))
        , failed_(true)
    {
    }

    bool hasValue() const { return !failed_; }
    explicit operator bool() const { return hasValue(); }

    const E& error() const
    {
        assert(failed_);
        return error_;
    }

private:
    E error_{};
    bool failed_ = false;
};

} // namespace parlo::core
