/*
 * Keeps a record as a JSON object behind a shared pointer and reads its members through rules that
 * turn a missing or unsuitable value into a default. The rules take a pointer, null for a missing
 * member, so the getters of SdkObject and the free readers can share them. Reply bodies take
 * another path: readReplyBody hands the parsed tree to a callback, and replyBodyToJson uses it to
 * put "data" back into one tree.
 */
#include "nas_sdk/struct/object.h"

#include "nas_sdk/log/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// This and the two below are static because getters return references to them, which must outlive
// the call.
const Json &nullJson()
{
    static const Json value;
    return value;
}

const Json &emptyList()
{
    static const Json value = Json::array();
    return value;
}

const Json &emptyMap()
{
    static const Json value = Json::object();
    return value;
}

// Looks a key up in a JSON object; a null member counts as missing.
const Json *member(const Json &json, std::string_view key)
{
    if (!json.is_object())
        return nullptr;
    const auto it = json.find(std::string(key));
    if (it == json.end() || it->is_null())
        return nullptr;
    return &*it;
}

// A record's map that lets go of its members before the map itself: the
// library's destructor would first move every member of a map aside onto a
// stack of its own, an allocation and two moves per member of every record.
struct SharedRecordMap
{
    Json map;

    explicit SharedRecordMap(Json json) : map(std::move(json)) {}
    ~SharedRecordMap()
    {
        if (map.is_object())
            map.get_ref<Json::object_t &>().clear();
    }
};

std::shared_ptr<Json> sharedRecordMap(Json map)
{
    auto holder = std::make_shared<SharedRecordMap>(std::move(map));
    // The pointer aims at the map but owns the holder, so the last release runs ~SharedRecordMap
    // and not just the map's destructor.
    return std::shared_ptr<Json>(holder, &holder->map);
}

QString textFormOf(const Json *value)
{
    return value ? jsonTextForm(*value) : QStringLiteral("null");
}

qint64 intRule(const Json *value)
{
    if (value && value->is_number_integer()) {
        // An unsigned value above the signed maximum, such as 9223372036854775808, would wrap to a
        // negative number, so it gives -1.
        if (value->is_number_unsigned() && value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return -1;
        return value->get<qint64>();
    }
    // A missing value becomes the text "null", which is no integer and so ends as -1, while the
    // text "12" gives 12.
    return parseWholeInteger(textFormOf(value)).value_or(-1);
}

bool boolRule(const Json *value)
{
    if (value && value->is_boolean())
        return value->get<bool>();
    // "True" gives true; a missing value compares as "null" and gives false.
    return textFormOf(value).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString stringRule(const Json *value)
{
    return value ? jsonTextForm(*value) : QString();
}

} // namespace

SdkObject::SdkObject(Json json)
{
    if (!json.is_object())
        return;
    // Null members read as missing. Most maps have none and are taken whole:
    // rebuilding them costs a key copy and a search per member. The members
    // are scanned as stored, without the library's iterators.
    const Json::object_t &members = json.get_ref<const Json::object_t &>();
    if (std::none_of(members.begin(), members.end(), [](const auto &member) { return member.second.is_null(); })) {
        m_map = sharedRecordMap(std::move(json));
        return;
    }
    Json map = Json::object();
    for (auto &[key, value] : json.items()) {
        if (!value.is_null())
            map.emplace(key, std::move(value));
    }
    m_map = sharedRecordMap(std::move(map));
}

const Json &SdkObject::toJson() const
{
    return m_map ? *m_map : emptyMap();
}

const Json *SdkObject::find(std::string_view key) const
{
    return member(toJson(), key);
}

QString SdkObject::getString(std::string_view key) const
{
    return stringRule(find(key));
}

qint64 SdkObject::getInt(std::string_view key) const
{
    return intRule(find(key));
}

bool SdkObject::getBool(std::string_view key) const
{
    return boolRule(find(key));
}

double SdkObject::getDouble(std::string_view key) const
{
    const Json *value = find(key);
    if (!value)
        return 0.0;
    if (!value->is_number())
        throw JsonTypeError("\"" + std::string(key) + "\" is not a number");
    return value->get<double>();
}

const Json &SdkObject::getList(std::string_view key) const
{
    const Json *value = find(key);
    return value && value->is_array() ? *value : emptyList();
}

const Json &SdkObject::getMap(std::string_view key) const
{
    const Json *value = find(key);
    return value && value->is_object() ? *value : emptyMap();
}

const Json &SdkObject::get(std::string_view key) const
{
    // Searches the map directly instead of through find, since callers need a reference even for a
    // missing key.
    const Json &map = toJson();
    const auto it = map.find(std::string(key));
    return it == map.end() ? nullJson() : *it;
}

const Json &SdkObject::set(std::string_view key, Json value)
{
    // The map is copied only while another object shares it.
    std::shared_ptr<Json> own = m_map.use_count() == 1 ? std::const_pointer_cast<Json>(m_map)
                                                        : sharedRecordMap(toJson());
    // An object without a map has a use count of 0, so it too takes the copying branch and starts
    // from an empty one.
    Json &slot = (*own)[std::string(key)];
    slot = std::move(value);
    // Moving the pointer leaves the map where it is, so slot stays valid. Other objects that
    // shared the old map still see their old value.
    m_map = std::move(own);
    return slot;
}

QString SdkObject::toString() const
{
    return jsonDump(toJson());
}

bool boolReader(const Json &json, std::string_view key)
{
    return boolRule(member(json, key));
}

QString stringReader(const Json &json, std::string_view key)
{
    return stringRule(member(json, key));
}

Json numReader(const Json &json, std::string_view key)
{
    const Json *value = member(json, key);
    if (value && value->is_number())
        return *value;
    const QString text = textFormOf(value);
    // Whole numbers are tried first so that "7" stays an integer and keeps all its digits; "2.5"
    // falls through to the real.
    if (const auto whole = parseWholeInteger(text))
        return *whole;
    if (const auto real = parseDecimalReal(text))
        return *real;
    return -1;
}

qint64 intReader(const Json &json, std::string_view key)
{
    const Json number = numReader(json, key);
    if (number.is_number_float()) {
        // 2^63 is the first real beyond the signed range.
        const double real = std::trunc(number.get<double>());
        // The range is tested before the cast, which is undefined for a real that does not fit.
        // The lower bound itself is allowed because -2^63 is a valid qint64; 2.9 gives 2 and -2.9
        // gives -2.
        if (!std::isfinite(real) || real >= 9223372036854775808.0 || real < -9223372036854775808.0)
            return -1;
        return qint64(real);
    }
    return intRule(&number);
}

void readReplyBody(QByteArrayView body, const HeldJsonUse &use)
{
    // The callback has to run for an empty body too: SdkResponse::decode dereferences an optional
    // that only the callback fills.
    if (body.trimmed().isEmpty())
        return use(Json(), nullptr);
    if (!readJsonHolding(body, "data", use))
        use(QString::fromUtf8(body), nullptr);
}

Json replyBodyToJson(QByteArrayView body)
{
    Json json;
    readReplyBody(body, [&json](Json tree, const SimdValue *data) {
        json = std::move(tree);
        // With data given, the tree holds only a null under "data", so the held value is converted
        // and put in its place.
        if (data)
            json["data"] = simdToJson(*data);
    });
    return json;
}

void logReplyDecodingFailure(const char *what)
{
    Log::e(QStringLiteral("Reply decoding failed: ") + QString::fromUtf8(what));
}

Json PathInfoL::toJson() const
{
    return Json{{"fs_id", fsId}, {"isdir", isDir}, {"path", path}, {"file_name", fileName}, {"file_size", fileSize}};
}

QString PathInfoL::toString() const
{
    // One arg call with all the texts fills the places in a single pass, so a path containing "%4"
    // is not itself replaced.
    return QStringLiteral("PathInfoL{fsId: %1, isDir: %2, path: %3, fileName: %4, fileSize: %5}")
        .arg(fsId, QString::number(isDir), path, fileName, QString::number(fileSize));
}
