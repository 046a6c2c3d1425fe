#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace parlo::platform {

class SettingValue;
using SettingArray = std::vector<SettingValue>;
using SettingDictionary = std::map<QString, SettingValue>;

// One value of the settings store. It keeps the type it was stored with, so a reader
// can tell a Boolean from an integer, an integer from a double and data from text.
class SettingValue {
public:
    enum class Type { boolean, integer, floatingPoint, string, data, array, dictionary }; // in the order of the variant

    SettingValue(bool value)
        : data_(value)
    {
    }
    template<std::integral I>
        requires(!std::same_as<I, bool>)
    SettingValue(I value)
        : data_(static_cast<std::int64_t>(value))
    {
    }
    SettingValue(double value)
        : data_(value)
    {
    }
    SettingValue(QString value)
        : data_(std::move(value))
    {
    }
    // UTF-8 text (a string, not data).
    SettingValue(const char* utf8)
        : data_(QString::fromUtf8(utf8))
    {
    }
    SettingValue(QByteArray data)
        : data_(std::move(data))
    {
    }
    SettingValue(SettingArray array)
        : data_(std::move(array))
    {
    }
    SettingValue(SettingDictionary dictionary)
        : data_(std::move(dictionary))
    {
    }

    Type type() const { return static_cast<Type>(data_.index()); }

    // The value when it was stored with exactly this type, else nullptr. T is one of
    // bool, std::int64_t, double, QString, QByteArray, SettingArray, SettingDictionary.
    template<typename T>
    const T* as() const
    {
        return std::get_if<T>(&data_);
    }

    bool operator==(const SettingValue&) const = default;

private:
    std::variant<bool, std::int64_t, double, QString, QByteArray, SettingArray, SettingDictionary> data_;
};

// For backends that keep their values in a dictionary.
std::optional<SettingValue> findSetting(const SettingDictionary& values, const QString& key);
QStringList settingKeys(const SettingDictionary& values);

} // namespace parlo::platform
