/*
 * Reads, writes, prints and hashes the device status records from one field list. Each Record
 * derives from SdkDeviceStatus<Record> and its forEachField() passes every field's name, JSON key
 * and member to a callback, so the four operations cover the same fields in the same order.
 */
#include "nas_sdk/api/device_discovery.h"

#include "nas_sdk/struct/object.h"

#include <QHashFunctions>

#include <type_traits>

template <class Record>
Record SdkDeviceStatus<Record>::fromJson(const Json &json)
{
    // Anything but an object is read as an empty one, so every key counts as missing.
    const Json &object = json.is_object() ? json : Json::object();
    Record record;
    Record::forEachField(record, [&](const char *, const char *key, auto &member) {
        using T = std::remove_cvref_t<decltype(member)>;
        // Chosen at compile time by the member's type; whatever is neither QString nor bool is
        // read as an integer.
        if constexpr (std::is_same_v<T, QString>)
            member = stringReader(object, key);
        else if constexpr (std::is_same_v<T, bool>)
            member = boolReader(object, key);
        else
            member = intReader(object, key);
    });
    return record;
}

template <class Record>
Json SdkDeviceStatus<Record>::toJson() const
{
    Json json = Json::object();
    Record::forEachField(static_cast<const Record &>(*this),
                         [&](const char *, const char *key, const auto &member) { json[key] = member; });
    // Written after the fields, so it wins over a field with the same key.
    json["runtimeType"] = Record::variant;
    return json;
}

template <class Record>
QString SdkDeviceStatus<Record>::toString() const
{
    QString text = QStringLiteral("SdkDeviceEntity.") + QString::fromLatin1(Record::variant) + u'(';
    bool first = true;
    Record::forEachField(static_cast<const Record &>(*this), [&](const char *name, const char *, const auto &member) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += QString::fromLatin1(name) + QStringLiteral(": ") + payloadTextForm(member);
    });
    return text + u')';
}

// Starts from the variant, so the two forms differ even with equal fields, and feeds each result
// in as the next seed, which makes the order count.
template <class Record>
size_t qHash(const SdkDeviceStatus<Record> &status, size_t seed)
{
    size_t hash = qHash(QLatin1String(Record::variant), seed);
    Record::forEachField(static_cast<const Record &>(status),
                         [&](const char *, const char *, const auto &member) { hash = qHashMulti(hash, member); });
    return hash;
}

// The two forms of the record.
template struct SdkDeviceStatus<SdkSimpleSystemStatus>;
template struct SdkDeviceStatus<SdkSystemStatus>;
// qHash is a free function template, which instantiating the struct does not cover.
template size_t qHash<SdkSimpleSystemStatus>(const SdkDeviceStatus<SdkSimpleSystemStatus> &, size_t);
template size_t qHash<SdkSystemStatus>(const SdkDeviceStatus<SdkSystemStatus> &, size_t);
