#pragma once

#include "platform/settings/SettingValue.h"

#include <QStringList>

#include <functional>

#include <optional>

namespace parlo::platform {

// What a store did at start-up when its saved settings could not be used.
struct SettingsRecovery {
    QString reason; // why the saved settings were unusable
    QString movedTo; // where they were moved; empty when they could not be moved (see the backend)
};

// A save that did not reach the disk; the store keeps the value for this run.
struct SettingsSaveFailure {
    enum class Kind {
        notWritten, // writing the file failed; `reason` says why
        tooLarge, // the settings would make a file larger than the store reads back
        heldBack, // the unreadable file could not be moved aside and is never written over
    };
    Kind kind = Kind::notWritten;
    QString reason; // for diagnostics (English, from the system)

    bool operator==(const SettingsSaveFailure&) const = default;
};

// The user defaults: a flat, typed key-value store. Keys are arbitrary strings (dots,
// slashes and colons included) and never nest. Each value keeps its type, so callers
// can tell an absent key from one holding a value of another type.
//
// Contract: main thread only. Writes take effect at once (a later read sees them and a
// persistent backend has saved them before `set`/`remove` return); nothing is batched.
// A backend that cannot save keeps the value for this run.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The stored value with its type; nothing when the key is absent.
    virtual std::optional<SettingValue> object(const QString& key) const = 0;
    virtual void set(const QString& key, SettingValue value) = 0;
    // Removing an absent key is allowed.
    virtual void remove(const QString& key) = 0;
    // All keys, sorted.
    virtual QStringList keys() const = 0;
    // Set when the store had to start empty because its saved settings were unusable.
    virtual std::optional<SettingsRecovery> recovery() const { return std::nullopt; }

    // Called after every save of a persistent backend, inside `set`/`remove`: nothing
    // when it reached the disk, else why not. One observer; an empty function removes it.
    using SaveObserver = std::function<void(const std::optional<SettingsSaveFailure>&)>;
    void observeSaves(SaveObserver observer) { saveObserver_ = std::move(observer); }

    bool contains(const QString& key) const { return object(key).has_value(); }

    // The value only when it is stored with exactly type T (see SettingValue::as).
    template<typename T>
    std::optional<T> value(const QString& key) const
    {
        auto stored = object(key);
        if (!stored)
            return std::nullopt;
        if (const T* typed = stored->as<T>())
            return *typed;
        return std::nullopt;
    }

    // Readers that convert like the platform's user defaults: numbers and Booleans
    // convert into each other, text is parsed (leading number; "YES"/"true" for a
    // Boolean), and anything else, or an absent key, gives false, 0 or the empty text.
    bool boolValue(const QString& key) const;
    std::int64_t integerValue(const QString& key) const;
    double doubleValue(const QString& key) const;
    QString stringValue(const QString& key) const;
    // Only values of exactly that type; nothing otherwise.
    std::optional<QByteArray> dataValue(const QString& key) const { return value<QByteArray>(key); }
    std::optional<SettingArray> arrayValue(const QString& key) const { return value<SettingArray>(key); }
    std::optional<SettingDictionary> dictionaryValue(const QString& key) const { return value<SettingDictionary>(key); }

protected:
    // For backends: tells the observer how a save ended.
    void reportSave(const std::optional<SettingsSaveFailure>& failure) const
    {
        if (saveObserver_)
            saveObserver_(failure);
    }

private:
    SaveObserver saveObserver_;
};

} // namespace parlo::platform
