#pragma once

#include <QObject>

#include <functional>
#include <utility>

namespace parlo::core {

// Base of the observable models. Every write of a published property emits `changed`
// (also when the value written equals the old one); views connect a RefreshCoalescer
// to it and redraw once per event-loop turn. Main thread only.
class ObservableModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
};

// A published property of an ObservableModel, declared as one member:
//
//   class SettingsModel : public core::ObservableModel {
//       core::Published<bool> autoPaste{this, true, [this](const bool&) { save(); }};
//   };
//
// `set` stores the value, emits the owner's `changed` and then runs the observer with
// the old value, on every write, without comparing. `setSilently` is for loading at
// construction: no signal, no observer.
template<typename T>
class Published {
public:
    using Observer = std::function<void(const T& old)>;

    explicit Published(ObservableModel* owner, T initial = T {}, Observer observer = {})
        : owner_(owner)
        , value_(std::move(initial))
        , observer_(std::move(observer))
    {
    }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }

    void set(T value)
    {
        T old = std::exchange(value_, std::move(value));
        emit owner_->changed();
        if (observer_)
            observer_(old);
    }

    void setSilently(T value) { value_ = std::move(value); }

    // For observers that cannot be given at declaration.
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    ObservableModel* owner_;
    T value_;
    Observer observer_;
};

// A published property that everyone reads and only `Owner` writes, for a state that
// must change through the owner's own rules (e.g. its transition function):
//
//   core::OwnedPublished<VoicePhase, AppModel> phase{this, VoicePhase::idle};
template<typename T, typename Owner>
class OwnedPublished : private Published<T> {
public:
    using Published<T>::Published;
    using Published<T>::get;

private:
    friend Owner;
    using Published<T>::set;
    using Published<T>::setSilently;
    using Published<T>::setObserver;
};

// Turns any number of change signals into one call of `refresh` in a later turn of
// the event loop. A request made during `refresh` schedules one more turn. Destroying
// the coalescer drops a pending refresh. Main thread only.
class RefreshCoalescer : public QObject {
    Q_OBJECT

public:
    explicit RefreshCoalescer(std::function<void()> refresh, QObject* parent = nullptr);

    // Requests a refresh on every `changed` of `model` while both exist.
    void watch(ObservableModel* model);
    void request();
    bool isPending() const { return pending_; }

private:
    std::function<void()> refresh_;
    bool pending_ = false;
};

} // namespace parlo::core
