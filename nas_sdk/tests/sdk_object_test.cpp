// SdkObject getters, read hooks and PathInfoL.
#include "nas_sdk/struct/object.h"
#include "nas_sdk/tests/qstring_printer.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Pins how SdkObject reads loosely typed JSON, how it stores and shares its map, and what the free
// read hooks and PathInfoL give. The getter table runs one test for each key of this document,
// building a fresh model from it each time; the other tests mostly parse small documents of their
// own. The getters and the read hooks follow different number rules, so a change to one side
// should be checked against the expectations of both.
const Json reply = Json::parse(R"({
  "nul": null, "int": 7, "text7": "7", "spaced": " 7 ", "hex": "0x10", "negHex": "-0x10",
  "real7": 7.0, "text75": "7.5", "yes": true, "TRUE": "TRUE", "False": "False", "one": 1,
  "textOne": "1", "textYes": "yes", "real125": 12.5, "no": false, "list": [1], "map": {"a": 1},
  "max": 9223372036854775807, "beyond": 9223372036854775808, "textBeyond": "9223372036854775808",
  "textMin": "-9223372036854775808", "empty": "", "text30": "3.0", "12abc": "12abc",
  "textTrue": "true", "textNull": "null", "huge": 123456789012345678901234567890, "chinese": "中文"
})");

// One key of the reply with what three getters must give for it. The fallbacks are an empty
// string, -1 and false, so a row such as "missing" holds all three.
struct GetterRow
{
    const char *key;
    QString string;
    qint64 integer;
    bool boolean;
};

class GetterTable : public testing::TestWithParam<GetterRow>
{
};

// The getters judge the same value independently. For "spaced", getString keeps " 7 " with its
// blanks while getInt reads 7. For "one", getInt gives 1 but getBool stays false, as numbers do
// not count as true.
TEST_P(GetterTable, ReadsEachKindByTheTolerantRules)
{
    const SdkObject model(reply);
    const GetterRow &row = GetParam();
    EXPECT_EQ(model.getString(row.key), row.string);
    EXPECT_EQ(model.getInt(row.key), row.integer);
    EXPECT_EQ(model.getBool(row.key), row.boolean);
}

// The key also becomes the test's name, so a new one must be unique and made of letters, digits or
// underscores. The limits are covered from both sides: "max" is the largest qint64 and is read,
// while "beyond" is one more and gives -1 instead of wrapping round. A real number is not cut to
// an integer either: 7.0 gives -1.
INSTANTIATE_TEST_SUITE_P(
    SdkObject, GetterTable,
    testing::Values(GetterRow{"missing", u""_s, -1, false}, GetterRow{"nul", u""_s, -1, false},
                    GetterRow{"int", u"7"_s, 7, false}, GetterRow{"text7", u"7"_s, 7, false},
                    GetterRow{"spaced", u" 7 "_s, 7, false}, GetterRow{"hex", u"0x10"_s, 16, false},
                    GetterRow{"negHex", u"-0x10"_s, -16, false}, GetterRow{"real7", u"7.0"_s, -1, false},
                    GetterRow{"text75", u"7.5"_s, -1, false}, GetterRow{"yes", u"true"_s, -1, true},
                    GetterRow{"TRUE", u"TRUE"_s, -1, true}, GetterRow{"False", u"False"_s, -1, false},
                    GetterRow{"one", u"1"_s, 1, false}, GetterRow{"textOne", u"1"_s, 1, false},
                    GetterRow{"textYes", u"yes"_s, -1, false}, GetterRow{"real125", u"12.5"_s, -1, false},
                    GetterRow{"no", u"false"_s, -1, false}, GetterRow{"list", u"[1]"_s, -1, false},
                    GetterRow{"map", u"{\"a\":1}"_s, -1, false},
                    GetterRow{"max", u"9223372036854775807"_s, std::numeric_limits<qint64>::max(), false},
                    GetterRow{"beyond", u"9223372036854775808"_s, -1, false},
                    GetterRow{"textBeyond", u"9223372036854775808"_s, -1, false},
                    GetterRow{"textMin", u"-9223372036854775808"_s, std::numeric_limits<qint64>::min(), false},
                    GetterRow{"empty", u""_s, -1, false}, GetterRow{"text30", u"3.0"_s, -1, false},
                    GetterRow{"12abc", u"12abc"_s, -1, false}, GetterRow{"textTrue", u"true"_s, -1, true},
                    GetterRow{"textNull", u"null"_s, -1, false},
                    GetterRow{"huge", u"1.2345678901234568e+29"_s, -1, false},
                    GetterRow{"chinese", u"中文"_s, -1, false}),
    [](const auto &info) { return std::string(info.param.key); });

// Stricter than the other getters: a missing or null member gives 0.0, but a member of another
// kind throws, even the text "2.5" that looks like a number.
TEST(SdkObject, GetDoubleReadsNumbersAndRejectsOtherKinds)
{
    SdkObject model(Json::parse(R"({"int": 3, "real": 2.5, "text": "2.5", "bool": true, "list": [], "map": {}})"));
    EXPECT_EQ(model.getDouble("int"), 3.0);
    EXPECT_EQ(model.getDouble("real"), 2.5);
    EXPECT_EQ(model.getDouble("missing"), 0.0);
    // The null has to come in through set(), because the constructor drops null members and the
    // key would then just be missing.
    model.set("nul", nullptr);
    EXPECT_EQ(model.getDouble("nul"), 0.0);
    for (const char *key : {"text", "bool", "list", "map"})
        EXPECT_THROW(model.getDouble(key), JsonTypeError) << key;
}

TEST(SdkObject, DropsNullsAndBuildsEmptyFromNonObjects)
{
    const SdkObject model(Json::parse(R"({"a": null, "b": 1})"));
    EXPECT_EQ(model.toJson().size(), 1u);
    EXPECT_EQ(model.getDouble("a"), 0.0);
    // A list, a null or a bare text as input does not throw; it gives a model with no members.
    EXPECT_EQ(SdkObject(Json::parse("[1, 2]")).toString(), u"{}"_s);
    EXPECT_EQ(SdkObject(Json()).toString(), u"{}"_s);
    EXPECT_EQ(SdkObject(Json("text")).toString(), u"{}"_s);
}

TEST(SdkObject, ListAndMapAreTheStoredOnesOrEmpty)
{
    const SdkObject model(reply);
    // Comparing addresses shows that the getters hand out the stored value itself and not a copy,
    // so the result must not be used after the model is gone.
    EXPECT_EQ(&model.getList("list"), &model.toJson()["list"]);
    EXPECT_EQ(&model.getMap("map"), &model.toJson()["map"]);
    // Asking for the wrong kind gives an empty value of the kind asked for, so callers can loop
    // over it without a check.
    EXPECT_TRUE(model.getList("map").is_array() && model.getList("map").empty());
    EXPECT_TRUE(model.getMap("list").is_object() && model.getMap("list").empty());
    EXPECT_TRUE(model.get("missing").is_null());
}

TEST(SdkObject, SetStoresNullAndKeepsMemberOrder)
{
    SdkObject model(Json::parse(R"({"z": 1, "a": 2})"));
    // Unlike the constructor, set() keeps a null, and the member then shows up in the text form.
    model.set("x", nullptr);
    EXPECT_EQ(model.getString("x"), u""_s);
    EXPECT_EQ(model.toString(), uR"({"z":1,"a":2,"x":null})"_s);
    // Setting an existing key returns the new value and leaves the member in its old place: "z"
    // stays first.
    EXPECT_EQ(model.set("z", 5), Json(5));
    EXPECT_EQ(model.toString(), uR"({"z":5,"a":2,"x":null})"_s);
}

// A copy shares the map until one of the two is changed; a change never
// reaches the other.
TEST(SdkObject, CopiesShareTheMapUntilOneChanges)
{
    SdkObject original(Json::parse(R"({"name": "a", "size": 1})"));
    SdkObject copy = original;
    EXPECT_EQ(&copy.toJson(), &original.toJson());

    copy.set("name", "b");
    EXPECT_NE(&copy.toJson(), &original.toJson());
    EXPECT_EQ(original.toString(), uR"({"name":"a","size":1})"_s);
    EXPECT_EQ(copy.toString(), uR"({"name":"b","size":1})"_s);

    // The copy now has a map to itself, so a further change must write in place; the unchanged
    // address shows that no second copy was made.
    const Json *alone = &copy.toJson();
    copy.set("size", 2);
    EXPECT_EQ(&copy.toJson(), alone);
    EXPECT_EQ(original.getInt("size"), 1);

    // Two empty models must part in the same way, or a member set on one would appear in the
    // other.
    SdkObject empty;
    SdkObject emptyCopy = empty;
    emptyCopy.set("x", 1);
    EXPECT_EQ(empty.toString(), u"{}"_s);
    EXPECT_EQ(emptyCopy.toString(), uR"({"x":1})"_s);
    EXPECT_FALSE(empty == emptyCopy);
    // Equality goes by content: this model was parsed on its own and shares no map with the copy.
    EXPECT_TRUE(copy == SdkObject(Json::parse(R"({"name": "b", "size": 2})")));
}

// numReader takes numbers and numeric text, including the exponent form, and gives -1 for the
// rest. A bool counts as neither.
TEST(ReadHooks, NumberTextOrMinusOne)
{
    const Json json = Json::parse(R"({"int": 5, "real": 2048.0, "text": "42", "textReal": "2.5",
        "exp": "1e3", "word": "abc", "bool": true, "beyond": "1e30", "frac": 2.9})");
    EXPECT_EQ(numReader(json, "int"), Json(5));
    EXPECT_EQ(numReader(json, "text"), Json(42));
    EXPECT_EQ(numReader(json, "textReal"), Json(2.5));
    EXPECT_EQ(numReader(json, "exp"), Json(1000.0));
    EXPECT_EQ(numReader(json, "word"), Json(-1));
    EXPECT_EQ(numReader(json, "bool"), Json(-1));
    EXPECT_EQ(numReader(json, "missing"), Json(-1));
    // Here a real is accepted and its fraction cut off, so 2.9 gives 2, where getInt gives -1 for
    // 7.0.
    EXPECT_EQ(intReader(json, "real"), 2048);
    EXPECT_EQ(intReader(json, "frac"), 2);
    // The text is a valid number but far outside the integer range, so the result is -1.
    EXPECT_EQ(intReader(json, "beyond"), -1);
    EXPECT_TRUE(boolReader(json, "bool"));
    EXPECT_EQ(stringReader(json, "real"), u"2048.0"_s);
}

TEST(PathInfoL, WritesItsKeysInOrder)
{
    // The values contain "%1" and "%2" on purpose. Text built with chained QString::arg() calls
    // would replace such marks inside values already inserted; the expected strings below keep
    // them as they are.
    const PathInfoL info{u"12"_s, 1, u"/a/%1"_s, u"%2"_s, 30};
    EXPECT_EQ(info.toJson().dump(), R"({"fs_id":"12","isdir":1,"path":"/a/%1","file_name":"%2","file_size":30})");
    EXPECT_EQ(info.toString(), u"PathInfoL{fsId: 12, isDir: 1, path: /a/%1, fileName: %2, fileSize: 30}"_s);
}

} // namespace
