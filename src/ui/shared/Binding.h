#pragma once

#include "core/Observable.h"

#include <functional>

namespace parlo::ui {

// A value a view shows and edits but does not own: `get` reads the owner's current
// value, `set` hands a new one to the owner, which may store it, change it or refuse it.
// A view re-reads `get` after every `set`, so a refused choice shows the owner's value.
template<typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
};

// A binding to a value the caller keeps itself (a view-local flag). `value` must
// outlive the binding.
template<typename T>
Binding<T> bindingTo(T& value)
{
    return {[&value] { return value; }, [&value](T v) { value = std::move(v); }};
}

// A binding to a published property of a model; writing goes through its observer.
template<typename T>
Binding<T> bindingTo(core::Published<T>& property)
{
    return {[&property] { return property.get(); }, [&property](T v) { property.set(std::move(v)); }};
}

} // namespace parlo::ui
