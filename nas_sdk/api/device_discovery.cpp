#include "nas_sdk/api/device_discovery.h"

#include "nas_sdk/struct/object.h"

#include <QHashFunctions>

#include <type_traits>

namespace {

template <class Record>
Record readRecord(const Json &json)
{
    const Json &object = json.is_object() ? json : Json::object();
    Record record;
    Record::forEachField(record, [&](const char *, const char *key, auto &member) {
        using T = std::remove_cvref_t<decltype(member)>;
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
Json writeRecord(const Record &record, const char *variant)
{
    Json json = Json::object();
    Record::forEachField(record, [&](const char *, const char *key, const auto &member) { json[key] = member; });
    json["runtimeType"] = variant;
    return json;
}

template <class Record>
QString recordText(const Record &record, const char *variant)
{
    QString text = QStringLiteral("SdkDeviceEntity.") + QString::fromLatin1(variant) + u'(';
    bool first = true;
    Record::forEachField(record, [&](const char *name, const char *, const auto &member) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += QString::fromLatin1(name) + QStringLiteral(": ") + payloadTextForm(member);
    });
    return text + u')';
}

template <class Record>
size_t recordHash(const Record &record, const char *variant, size_t seed)
{
    size_t hash = qHash(QLatin1String(variant), seed);
    Record::forEachField(record, [&](const char *, const char *, const auto &member) { hash = qHashMulti(hash, member); });
    return hash;
}

} // namespace

SdkSimpleSystemStatus SdkSimpleSystemStatus::fromJson(const Json &json)
{
    return readRecord<SdkSimpleSystemStatus>(json);
}

Json SdkSimpleSystemStatus::toJson() const
{
    return writeRecord(*this, "simpleSystemStatus");
}

QString SdkSimpleSystemStatus::toString() const
{
    return recordText(*this, "simpleSystemStatus");
}

size_t qHash(const SdkSimpleSystemStatus &status, size_t seed)
{
    return recordHash(status, "simpleSystemStatus", seed);
}

SdkSystemStatus SdkSystemStatus::fromJson(const Json &json)
{
    return readRecord<SdkSystemStatus>(json);
}

Json SdkSystemStatus::toJson() const
{
    return writeRecord(*this, "systemStatus");
}

QString SdkSystemStatus::toString() const
{
    return recordText(*this, "systemStatus");
}

size_t qHash(const SdkSystemStatus &status, size_t seed)
{
    return recordHash(status, "systemStatus", seed);
}
