/*
 * Decodes the compressed photo album and keeps it as parallel columns instead of one JSON object
 * per photo. There are two ways in: fromJson walks a parsed value, while decodeReply lets
 * AlbumReplyReader feed the raw reply straight from the SAX parser. Both hand the elements to
 * AlbumBuilder, which expands the prefix-compressed paths and times into a Store; its finish()
 * then checks the column lengths and yields the album. From there on the Store is const and held
 * through a shared_ptr. at() rebuilds the JSON entry of one photo, while pathAt and its neighbours
 * read a single column.
 */
#include "nas_sdk/struct/photo_album.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Texts live in blocks that never move, so a text may point at the one before it.
constexpr size_t blockBits = 16;
constexpr size_t blockSize = size_t(1) << blockBits;
// An offset has 32 bits: the upper 16 hold the block index and the lower 16 the position in the
// block, which leaves room for 65536 blocks.
constexpr size_t maxBlocks = size_t(1) << (32 - blockBits);

// A text of the store: its offset in the blocks and its length in bytes.
struct TextRef
{
    // Block index and position packed together: 0x00020005 is byte 5 of block 2.
    quint32 offset = 0;
    quint32 length = 0;
};

// In ASCII text one byte is one UTF-16 unit, so expand can take a prefix count as a byte count
// without walking the text.
bool isAscii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Bytes of the UTF-8 text that hold its first `units` UTF-16 code units.
std::optional<size_t> utf8PrefixBytes(std::string_view text, qint64 units)
{
    // Steps from lead byte to lead byte; nullopt means the text ended first. For "a" followed by a
    // four-byte character, 3 units give 5 bytes, 1 unit gives 1 byte, and 2 units throw.
    size_t bytes = 0;
    while (units > 0) {
        if (bytes >= text.size())
            return std::nullopt;
        const auto lead = static_cast<unsigned char>(text[bytes]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A four-byte sequence is a character beyond U+FFFF, which takes two UTF-16 units.
        const qint64 codeUnits = length == 4 ? 2 : 1;
        if (codeUnits > units) // the prefix would split a surrogate pair
            throw JsonTypeError("album prefix splits a character");
        bytes += length;
        units -= codeUnits;
    }
    // A last sequence that is cut short would put the count past the end of the text.
    return std::min(bytes, text.size());
}

// The element's prefix count: decimal digits fast, anything else by the whole-integer rule.
qint64 prefixCount(std::string_view text)
{
    // Nine digits reach at most 999999999, so the loop cannot overflow. An empty text, a sign or a
    // longer number goes to parseWholeInteger.
    if (!text.empty() && text.size() <= 9) {
        qint64 value = 0;
        bool digits = true;
        for (char c : text) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (digits)
            return value;
    }
    const auto parsed = parseWholeInteger(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (!parsed)
        throw JsonTypeError("album prefix is not an integer: " + std::string(text.substr(0, 32)));
    return *parsed;
}

} // namespace

// Entry i of the album is index i of each of the five vectors. They differ in length while the
// builder fills them; finish() brings them all to the number of paths.
struct SdkPhotoAlbum::Store
{
    std::vector<std::unique_ptr<char[]>> blocks;
    // Starts as "full", so the first append opens a block without a special case.
    size_t lastBlockUsed = blockSize;
    std::vector<TextRef> paths;
    std::vector<TextRef> times;
    std::vector<qint64> durations;
    std::vector<quint8> types; // FileTypes::Value
    std::vector<bool> livps;

    std::string_view text(TextRef ref) const
    {
        // An empty text has offset 0 even when no block exists, so blocks must not be indexed for
        // it.
        if (ref.length == 0)
            return {};
        return {blocks[ref.offset >> blockBits].get() + (ref.offset & (blockSize - 1)), ref.length};
    }

    // Room for `length` bytes that stay where they are; the text written there
    // is `prefix` (which may lie in the store) followed by `suffix`.
    TextRef append(std::string_view prefix, std::string_view suffix)
    {
        const size_t length = prefix.size() + suffix.size();
        if (length == 0)
            return {};
        // A text has to lie within one block, because text() returns it as a single contiguous
        // view.
        if (length > blockSize)
            throw std::out_of_range("album text too long");
        // The rest of a block that is too small stays unused: with 100 bytes left, a text of 120
        // opens a new block.
        if (blockSize - lastBlockUsed < length) {
            if (blocks.size() == maxBlocks)
                throw std::out_of_range("album too large");
            // The bytes may stay uninitialised, as a TextRef is only made for bytes that were just
            // written.
            blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
            lastBlockUsed = 0;
        }
        char *target = blocks.back().get() + lastBlockUsed;
        // The prefix may lie in this same block, but the target begins behind all used bytes, so
        // the ranges do not overlap.
        std::copy(prefix.begin(), prefix.end(), target);
        std::copy(suffix.begin(), suffix.end(), target + prefix.size());
        const TextRef ref{quint32(((blocks.size() - 1) << blockBits) | lastBlockUsed), quint32(length)};
        lastBlockUsed += length;
        return ref;
    }
};

namespace {

// One of the two compressed text arrays: each element is a text as it stands,
// or "n|rest": the first n characters of the element before it, then rest.
class CompressedColumn
{
public:
    // Drops a recorded failure as well, so a column that is replaced by a later one cannot make
    // the album fail.
    void reset()
    {
        m_refs.clear();
        m_previous = {};
        m_previousAscii = true;
        m_error.reset();
    }

    void appendText(SdkPhotoAlbum::Store &store, std::string_view element)
    {
        // After the first failure the elements are only counted, since what they build on is lost.
        // The count still matters for the length check in finish().
        if (m_error) {
            m_refs.emplace_back();
            return;
        }
        try {
            // The failure is kept rather than thrown: the times may arrive before the paths, and a
            // broken time beyond the last path does not count.
            m_previous = expand(store, element);
        } catch (const std::exception &error) {
            // m_refs.size() is the index of the failing element only because its own ref has not
            // been pushed yet.
            m_error = Failure{m_refs.size(), error.what(), dynamic_cast<const JsonTypeError *>(&error) != nullptr};
            m_previous = {};
        }
        m_refs.push_back(m_previous);
    }

    // Any element that is not a text counts as the empty text.
    void appendOther()
    {
        m_refs.emplace_back();
        // The next element builds on the empty text, so "0|x" still works after it while "1|x"
        // fails.
        m_previous = {};
        m_previousAscii = true;
    }

    size_t size() const { return m_refs.size(); }
    std::vector<TextRef> &refs() { return m_refs; }

    // Raises the first failure among the first `count` elements.
    void checkFirst(size_t count) const
    {
        // For the paths, count is their own size, so a failure always surfaces. A time that failed
        // at index 5 is ignored when there are only 5 paths.
        if (!m_error || m_error->index >= count)
            return;
        if (m_error->format)
            throw JsonTypeError(m_error->what);
        throw std::out_of_range(m_error->what);
    }

private:
    // Holds what is needed to raise the error again later; format tells JsonTypeError from the
    // failures that are raised as std::out_of_range.
    struct Failure
    {
        size_t index;
        std::string what;
        bool format;
    };

    // After "/p/1.jpg", the element "3|2.jpg" takes the first three characters "/p/" and yields
    // "/p/2.jpg". Without a bar the element is stored as it stands.
    TextRef expand(SdkPhotoAlbum::Store &store, std::string_view element)
    {
        const size_t bar = element.find('|');
        if (bar == std::string_view::npos) {
            m_previousAscii = isAscii(element);
            return store.append(element, {});
        }
        std::string_view rest = element.substr(bar + 1);
        // A second bar ends the rest: "3|a|b" adds only "a".
        rest = rest.substr(0, rest.find('|'));
        const qint64 count = prefixCount(element.substr(0, bar));
        const std::string_view previous = store.text(m_previous);
        // The upper bound is tested here only for ASCII text, where size() counts characters. For
        // other text utf8PrefixBytes reports it with nullopt.
        if (count < 0 || (m_previousAscii && quint64(count) > previous.size()))
            throw std::out_of_range("album prefix longer than the text before it");
        const auto bytes = m_previousAscii ? std::optional<size_t>(size_t(count)) : utf8PrefixBytes(previous, count);
        if (!bytes)
            throw std::out_of_range("album prefix longer than the text before it");
        // The flag can return to true: when the text before has its non-ASCII part beyond the
        // prefix, an ASCII prefix with an ASCII rest is ASCII again.
        m_previousAscii = (m_previousAscii || isAscii(previous.substr(0, *bytes))) && isAscii(rest);
        return store.append(previous.substr(0, *bytes), rest);
    }

    std::vector<TextRef> m_refs;
    // The last expanded text, which the next "n|rest" refers to; m_previousAscii describes this
    // same text, so the two must change together.
    TextRef m_previous;
    bool m_previousAscii = true;
    std::optional<Failure> m_error;
};

} // namespace

// Collects the five arrays element by element, in whatever order they come.
class AlbumBuilder
{
public:
    // The order is relied on: columnOf turns a key's position into a Column, m_isArray is indexed
    // by it, and finish() loops from time to duration.
    enum Column { path, time, type, livp, duration, none };

    static Column columnOf(std::string_view key)
    {
        static constexpr std::array<std::string_view, 5> keys{"absolute_pathL", "create_timeL", "file_typeL",
                                                              "has_livpL", "durationL"};
        for (size_t i = 0; i < keys.size(); ++i) {
            if (key == keys[i])
                return Column(i);
        }
        return none;
    }

    AlbumBuilder() : m_store(std::make_shared<SdkPhotoAlbum::Store>()) {}

    // A column whose key comes again starts over: the last one counts. A
    // column that is not an array (or not there) gives every entry its default.
    void startColumn(Column column)
    {
        // Cleared until markArray is called, so a repeated key that now holds null is no longer
        // held to the length of the paths.
        if (column != none)
            m_isArray[column] = false;
        switch (column) {
        case path: m_paths.reset(); break;
        case time: m_times.reset(); break;
        case type: m_store->types.clear(); break;
        case livp: m_store->livps.clear(); break;
        case duration: m_store->durations.clear(); break;
        case none: break;
        }
    }

    // The column's value is an array: it must not be shorter than the paths.
    void markArray(Column column)
    {
        if (column != none)
            m_isArray[column] = true;
    }

    void appendText(Column column, std::string_view text)
    {
        switch (column) {
        case path: m_paths.appendText(*m_store, text); break;
        case time: m_times.appendText(*m_store, text); break;
        case type:
            m_store->types.push_back(text == "PIC" ? FileTypes::pic : text == "VIDEO" ? FileTypes::video : FileTypes::unknown);
            break;
        case livp:
            // Texts count too, in any letter case: "True" is true, and every other text is false.
            m_store->livps.push_back(QLatin1String(text.data(), qsizetype(text.size()))
                                         .compare(QLatin1String("true"), Qt::CaseInsensitive)
                                     == 0);
            break;
        case duration:
            // -1 stands for "no duration"; at() then leaves the key out.
            m_store->durations.push_back(
                parseWholeInteger(QString::fromUtf8(text.data(), qsizetype(text.size()))).value_or(-1));
            break;
        case none: break;
        }
    }

    // A boolean has a meaning only in the livp column. Elsewhere it takes the default but still
    // fills a place, so that later elements keep their index.
    void appendBool(Column column, bool value)
    {
        if (column == livp)
            m_store->livps.push_back(value);
        else
            appendOther(column);
    }

    void appendInteger(Column column, qint64 value)
    {
        if (column == duration)
            m_store->durations.push_back(value);
        else
            appendOther(column);
    }

    // Null, reals, integers beyond 64 bits and nested values: the column's default.
    void appendOther(Column column)
    {
        switch (column) {
        case path: m_paths.appendOther(); break;
        case time: m_times.appendOther(); break;
        case type: m_store->types.push_back(FileTypes::unknown); break;
        case livp: m_store->livps.push_back(false); break;
        case duration: m_store->durations.push_back(-1); break;
        case none: break;
        }
    }

    // Sorts a parsed element the way AlbumReplyReader::element sorts a parser event, so both ways
    // in must be changed together.
    void appendJson(Column column, const Json &element)
    {
        if (element.is_string())
            appendText(column, element.get_ref<const std::string &>());
        else if (element.is_boolean())
            appendBool(column, element.get<bool>());
        else if (element.is_number_integer()
                 && !(element.is_number_unsigned()
                      && element.get<quint64>() > quint64(std::numeric_limits<qint64>::max())))
            appendInteger(column, element.get<qint64>());
        else
            appendOther(column);
    }

    // The paths decide the number of entries. The method moves the store out, so the builder is
    // spent afterwards.
    SdkPhotoAlbum finish()
    {
        const size_t count = m_paths.size();
        m_paths.checkFirst(count);
        m_times.checkFirst(count);
        const std::array<size_t, 4> sizes{m_times.size(), m_store->types.size(), m_store->livps.size(),
                                          m_store->durations.size()};
        // sizes has no entry for path, hence column - time. With 3 paths, a duration array of 2
        // throws, while a duration column that is null passes and is filled up with -1.
        for (size_t column = time; column <= duration; ++column) {
            if (m_isArray[column] && sizes[column - time] < count)
                throw std::out_of_range("album arrays shorter than \"absolute_pathL\"");
        }
        // Cuts columns longer than the paths and fills missing ones with defaults, which lets the
        // album index all five without a check.
        m_times.refs().resize(count);
        m_store->paths = std::move(m_paths.refs());
        m_store->times = std::move(m_times.refs());
        m_store->types.resize(count, FileTypes::unknown);
        m_store->livps.resize(count, false);
        m_store->durations.resize(count, -1);
        return SdkPhotoAlbum(std::move(m_store));
    }

private:
    std::shared_ptr<SdkPhotoAlbum::Store> m_store;
    CompressedColumn m_paths;
    CompressedColumn m_times;
    std::array<bool, 5> m_isArray{};
};

namespace {

// Feeds a getAlbumSlimAll reply to an AlbumBuilder as the parser reads it.
// Only the five arrays are kept; every other value is skipped.
class AlbumReplyReader : public nlohmann::json_sax<Json>
{
public:
    static constexpr int maxDepth = 256; // as deep as parseJson allows

    bool null() override { return scalar(Scalar::null); }
    bool boolean(bool value) override
    {
        m_bool = value;
        return scalar(Scalar::boolean);
    }
    bool number_integer(number_integer_t value) override
    {
        m_integer = value;
        return scalar(Scalar::integer);
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        // The parser reports non-negative integers here. Those beyond qint64 become the column's
        // default, as in appendJson.
        if (value > quint64(std::numeric_limits<qint64>::max()))
            return scalar(Scalar::other);
        m_integer = qint64(value);
        return scalar(Scalar::integer);
    }
    bool number_float(number_float_t, const string_t &) override { return scalar(Scalar::other); }
    bool string(string_t &value) override
    {
        // Points into the parser's buffer and holds only for this call; scalar() has the text
        // copied before it returns.
        m_text = &value;
        return scalar(Scalar::text);
    }
    bool binary(binary_t &) override { return scalar(Scalar::other); }

    bool start_object(std::size_t) override { return startContainer(true); }
    bool start_array(std::size_t) override { return startContainer(false); }
    bool end_object() override { return endContainer(); }
    bool end_array() override { return endContainer(); }

    bool key(string_t &key) override
    {
        // Keys inside a skipped container must not change m_topKey or m_column, which describe the
        // value being read.
        if (m_skipFrom == 0) {
            if (m_depth == 1)
                m_topKey = key == "status" ? TopKey::status : key == "msg" ? TopKey::msg
                         : key == "data"   ? TopKey::data
                                           : TopKey::other;
            else if (m_depth == 2)
                m_column = AlbumBuilder::columnOf(key);
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error) override
    {
        m_failure = error.what();
        return false;
    }

    // The reply; throws what the reader would throw.
    SdkResponse<SdkPhotoAlbum> result()
    {
        // The checks run from the outside in. "status" and "msg" are required, while missing or
        // null data gives an empty album.
        if (!m_topIsObject)
            throw JsonTypeError("album reply is not an object");
        if (!m_status)
            throw JsonTypeError("reply \"status\" is not a boolean");
        if (!m_msg)
            throw JsonTypeError("reply \"msg\" is not a text");
        if (m_data == DataKind::other)
            throw JsonTypeError("album data is not an object");
        return SdkResponse<SdkPhotoAlbum>(*m_status, *m_msg,
                                          m_data == DataKind::object ? m_builder.finish() : SdkPhotoAlbum());
    }

    const std::string &failure() const { return m_failure; }

private:
    enum class Scalar { null, boolean, integer, text, other };
    enum class TopKey { status, msg, data, other };
    enum class DataKind { missing, null, object, other };

    // Depths: 0 outside the reply, 1 in the reply object, 2 in its data,
    // 3 in one of the arrays. Containers elsewhere are skipped whole.
    bool startContainer(bool object)
    {
        // Counted before the skip test, so the limit also covers containers whose content is
        // ignored. Returning false stops the parser.
        if (++m_depth > maxDepth) {
            m_failure = "reply nested too deeply";
            return false;
        }
        if (m_skipFrom != 0)
            return true;
        if (m_depth == 1) {
            m_topIsObject = object;
            if (!object)
                m_skipFrom = m_depth;
        } else if (m_depth == 2 && m_topKey == TopKey::data) {
            m_data = object ? DataKind::object : DataKind::other;
            // A fresh builder for each data object: when "data" comes twice, nothing of the first
            // one is mixed into the second.
            m_builder = AlbumBuilder();
            if (!object)
                m_skipFrom = m_depth;
        } else if (m_depth == 3 && m_column != AlbumBuilder::none) {
            // An object in place of an array leaves the column empty and unmarked, so finish()
            // fills it with defaults.
            m_builder.startColumn(m_column);
            if (object)
                m_skipFrom = m_depth;
            else
                m_builder.markArray(m_column);
        } else if (m_depth == 4 && m_column != AlbumBuilder::none) {
            // A nested value is one element: ["a", [1, 2], "b"] gives three entries, the middle
            // one the default. Its content is then skipped.
            m_builder.appendOther(m_column);
            m_skipFrom = m_depth;
        } else {
            m_skipFrom = m_depth;
        }
        return true;
    }

    bool endContainer()
    {
        // Must be compared before m_depth drops. For a skip begun at depth 3, an inner container
        // closing at depth 4 leaves it on, and the one closing at depth 3 ends it.
        if (m_skipFrom == m_depth)
            m_skipFrom = 0;
        --m_depth;
        return true;
    }

    bool scalar(Scalar kind)
    {
        if (m_skipFrom != 0)
            return true;
        if (m_depth == 0) {
            m_topIsObject = false;
        } else if (m_depth == 1) {
            // At depth 1 the value belongs to the key seen last; in the arrays at depth 3 it
            // belongs to m_column, which key() set at depth 2.
            topValue(kind);
        } else if (m_depth == 2 && m_column != AlbumBuilder::none) {
            m_builder.startColumn(m_column); // not an array: no elements
        } else if (m_depth == 3 && m_column != AlbumBuilder::none) {
            element(kind);
        }
        return true;
    }

    void topValue(Scalar kind)
    {
        switch (m_topKey) {
        case TopKey::status:
            // A value of the wrong type clears an earlier one, so result() rejects the reply.
            m_status = kind == Scalar::boolean ? std::optional<bool>(m_bool) : std::nullopt;
            break;
        case TopKey::msg:
            m_msg = kind == Scalar::text ? std::optional<QString>(QString::fromStdString(*m_text)) : std::nullopt;
            break;
        case TopKey::data:
            // A scalar other than null is not valid data; objects and arrays are handled in
            // startContainer.
            m_data = kind == Scalar::null ? DataKind::null : DataKind::other;
            break;
        case TopKey::other: break;
        }
    }

    void element(Scalar kind)
    {
        switch (kind) {
        case Scalar::text: m_builder.appendText(m_column, *m_text); break;
        case Scalar::boolean: m_builder.appendBool(m_column, m_bool); break;
        case Scalar::integer: m_builder.appendInteger(m_column, m_integer); break;
        case Scalar::null:
        case Scalar::other: m_builder.appendOther(m_column); break;
        }
    }

    int m_depth = 0;
    int m_skipFrom = 0; // the depth of the container being skipped, 0 when none
    bool m_topIsObject = false;
    TopKey m_topKey = TopKey::other;
    AlbumBuilder::Column m_column = AlbumBuilder::none;
    std::optional<bool> m_status;
    std::optional<QString> m_msg;
    DataKind m_data = DataKind::missing;
    AlbumBuilder m_builder;
    bool m_bool = false;
    qint64 m_integer = 0;
    const std::string *m_text = nullptr;
    std::string m_failure;
};

} // namespace

// Even an empty album owns a store, so the accessors can follow m_store without a null check.
SdkPhotoAlbum::SdkPhotoAlbum()
    : m_store(std::make_shared<const Store>())
{
}

SdkPhotoAlbum::SdkPhotoAlbum(std::shared_ptr<const Store> store)
    : m_store(std::move(store))
{
}

qsizetype SdkPhotoAlbum::size() const
{
    return qsizetype(m_store->paths.size());
}

SdkPhotoRemote SdkPhotoAlbum::at(qsizetype index) const
{
    // Q_ASSERT checks only in debug builds; the caller has to keep the index in range.
    Q_ASSERT(index >= 0 && index < size());
    const auto i = size_t(index);
    const auto text = [this](TextRef ref) {
        const std::string_view view = m_store->text(ref);
        return QString::fromUtf8(view.data(), qsizetype(view.size()));
    };
    Json entry = Json::object();
    entry["absolute_path"] = text(m_store->paths[i]);
    entry["create_time"] = text(m_store->times[i]);
    // Values equal to the default are left out of the entry: false here, unknown for the type and
    // -1 for the duration.
    if (m_store->livps[i])
        entry["has_livp"] = true;
    const auto type = FileTypes::Value(m_store->types[i]);
    if (type != FileTypes::unknown)
        entry["file_type"] = type == FileTypes::pic ? "PIC" : "VIDEO";
    if (m_store->durations[i] != -1)
        entry["duration"] = m_store->durations[i];
    return SdkPhotoRemote(std::move(entry));
}

// Reads the path without building a JSON entry as at() does. The index must be from 0 to size() -
// 1; this and the accessors below do not check it.
QString SdkPhotoAlbum::pathAt(qsizetype index) const
{
    const std::string_view view = m_store->text(m_store->paths[size_t(index)]);
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

// The view points into the store and is valid only as long as an album holds that store; the text
// is UTF-8.
std::string_view SdkPhotoAlbum::createTimeAt(qsizetype index) const
{
    return m_store->text(m_store->times[size_t(index)]);
}

FileTypes SdkPhotoAlbum::fileTypeAt(qsizetype index) const
{
    return FileTypes::Value(m_store->types[size_t(index)]);
}

bool SdkPhotoAlbum::livpAt(qsizetype index) const
{
    return m_store->livps[size_t(index)];
}

qint64 SdkPhotoAlbum::durationAt(qsizetype index) const
{
    return m_store->durations[size_t(index)];
}

// Builds a JSON entry for each photo, so the list takes far more work than reading single columns.
QList<SdkPhotoRemote> SdkPhotoAlbum::toList() const
{
    QList<SdkPhotoRemote> photos;
    photos.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        photos.append(at(i));
    return photos;
}

// Null is an empty album, any other non-object throws. Keys may come in any order, since finish()
// compares the columns only at the end.
SdkPhotoAlbum SdkPhotoAlbum::fromJson(const Json &data)
{
    if (data.is_null())
        return {};
    if (!data.is_object())
        throw JsonTypeError("album data is not an object");
    AlbumBuilder builder;
    for (const auto &[key, value] : data.items()) {
        const AlbumBuilder::Column column = AlbumBuilder::columnOf(key);
        if (column == AlbumBuilder::none)
            continue;
        builder.startColumn(column);
        if (!value.is_array())
            continue;
        builder.markArray(column);
        for (const Json &element : value)
            builder.appendJson(column, element);
    }
    return builder.finish();
}

// Being noexcept, it turns each failure into a logged message and a reply with status false, an
// empty text and an empty album.
SdkResponse<SdkPhotoAlbum> SdkPhotoAlbum::decodeReply(QByteArrayView body) noexcept
{
    try {
        AlbumReplyReader reader;
        // Strict parsing also fails on text after the closing brace. A false return has its reason
        // in failure(), set by parse_error or by the depth limit.
        const bool parsed = Json::sax_parse(body.begin(), body.end(), &reader, nlohmann::detail::input_format_t::json,
                                            /*strict=*/true, /*ignore_comments=*/false);
        if (parsed)
            return reader.result();
        logReplyDecodingFailure(reader.failure().c_str());
    } catch (const std::exception &error) {
        logReplyDecodingFailure(error.what());
    } catch (...) {
        logReplyDecodingFailure("unknown error");
    }
    return SdkResponse<SdkPhotoAlbum>(false, QString(), SdkPhotoAlbum());
}

QString SdkPhotoAlbum::toString() const
{
    QStringList entries;
    for (qsizetype i = 0; i < size(); ++i)
        entries.append(at(i).toString());
    return u'[' + entries.join(QStringLiteral(", ")) + u']';
}

// Compares the rebuilt entries rather than the stores, because equal texts can lie at different
// offsets. The casts select the comparison of SdkObject.
bool operator==(const SdkPhotoAlbum &a, const SdkPhotoAlbum &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!(static_cast<const SdkObject &>(a.at(i)) == static_cast<const SdkObject &>(b.at(i))))
            return false;
    }
    return true;
}

// Hashes the same SdkObject view of each photo that operator== compares, so the two have to change
// together.
size_t qHash(const SdkPhotoAlbum &album, size_t seed)
{
    size_t hash = qHash(album.size(), seed);
    for (const SdkPhotoRemote &photo : album)
        hash = qHashMulti(hash, static_cast<const SdkObject &>(photo));
    return hash;
}
