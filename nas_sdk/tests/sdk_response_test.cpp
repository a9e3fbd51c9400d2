// Reply envelope decoding and the paged list.
#include "nas_sdk/struct/model_readers.h"
#include "nas_sdk/struct/object.h"
#include "nas_sdk/struct/simd_json_reader.h"
#include "nas_sdk/struct/total_list.h"
#include "nas_sdk/tests/qstring_printer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Serves as the converter in the decode table. A JSON text comes out without its quotes (just
// text) and a null as the word null, so a row's expected data shows which value decode() handed
// over.
QString textOf(const Json &value)
{
    return jsonTextForm(value);
}

// One reply body and what decode() must make of it. The name also becomes the test's suffix
// through the generator lambda of the suite, so it has to be unique and made of characters that
// GoogleTest accepts in test names.
struct DecodeRow
{
    const char *name;
    QByteArray body;
    bool status;
    QString msg;
    QString data; // text form of what the converter was given
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages instead of the bytes of the struct.
void PrintTo(const DecodeRow &row, std::ostream *out)
{
    *out << row.name;
}

class DecodeTable : public testing::TestWithParam<DecodeRow>
{
};

TEST_P(DecodeTable, NeverThrowsAndFailsWhatItCannotRead)
{
    const DecodeRow &row = GetParam();
    // There is no EXPECT_NO_THROW here: an exception that leaves decode() fails the test by
    // itself, and so does one that the converter raises and decode() lets through.
    const auto response = SdkResponse<QString>::decode(row.body, textOf);
    EXPECT_EQ(response.status(), row.status);
    EXPECT_EQ(response.msg(), row.msg);
    EXPECT_EQ(response.data(), row.data);
}

// The brackets balance, so the text is well formed and only its depth can be the reason to refuse
// it. Its row expects the whole text back as data.
const QByteArray deepNesting = QByteArray(100000, '[') + QByteArray(100000, ']');

// The failing rows show three fallbacks. A body that cannot be parsed reaches the converter as one
// text holding the body itself, though an empty body gives null. A body that parses to something
// other than a map is handed over as it is, so "[1, 2]" gives [1,2]. A map whose status is not a
// boolean or whose msg is not a text gives {}, even if it has data. An integer too large for 64
// bits is still accepted and becomes a real, while 1e400, which no double can hold, makes the
// whole body unreadable.
INSTANTIATE_TEST_SUITE_P(
    SdkResponse, DecodeTable,
    testing::Values(
        DecodeRow{"Success", R"({"status":true,"msg":"","data":{"b":1,"a":2}})", true, u""_s, uR"({"b":1,"a":2})"_s},
        DecodeRow{"FailureWithoutData", R"({"status":false,"msg":"MSG_NOTFOUND"})", false, u"MSG_NOTFOUND"_s,
                  u"null"_s},
        DecodeRow{"NullData", R"({"status":true,"msg":"","data":null})", true, u""_s, u"null"_s},
        DecodeRow{"RepeatedData", R"({"data":[1],"status":true,"msg":"","data":{"a":null}})", true, u""_s,
                  uR"({"a":null})"_s},
        DecodeRow{"HtmlPage", "<html>502</html>", false, u""_s, u"<html>502</html>"_s},
        DecodeRow{"BareList", "[1, 2]", false, u""_s, u"[1,2]"_s},
        DecodeRow{"BareText", R"("just text")", false, u""_s, u"just text"_s},
        DecodeRow{"EmptyBody", "", false, u""_s, u"null"_s},
        DecodeRow{"MissingMsg", R"({"status":true,"data":1})", false, u""_s, u"{}"_s},
        DecodeRow{"MissingStatus", R"({"msg":"","data":1})", false, u""_s, u"{}"_s},
        DecodeRow{"NullStatus", R"({"status":null,"msg":""})", false, u""_s, u"{}"_s},
        DecodeRow{"TextStatus", R"({"status":"true","msg":""})", false, u""_s, u"{}"_s},
        DecodeRow{"NumberMsg", R"({"status":true,"msg":5})", false, u""_s, u"{}"_s},
        DecodeRow{"Truncated", R"({"status":true,"msg":"","da)", false, u""_s, uR"({"status":true,"msg":"","da)"_s},
        DecodeRow{"NonUtf8", "{\"status\":true,\"msg\":\"\xff\xfe\"}", false, u""_s,
                  QString::fromUtf8("{\"status\":true,\"msg\":\"\xff\xfe\"}")},
        DecodeRow{"RealBeyondRange", R"({"status":true,"msg":"","data":1e400})", false, u""_s,
                  uR"({"status":true,"msg":"","data":1e400})"_s},
        DecodeRow{"IntegerBeyondRange", R"({"status":true,"msg":"","data":123456789012345678901234567890})", true,
                  u""_s, u"1.2345678901234568e+29"_s},
        DecodeRow{"DeepNesting", deepNesting, false, u""_s, QString::fromLatin1(deepNesting)}),
    [](const auto &info) { return std::string(info.param.name); });

// `depth` lists around `inner`.
QByteArray nestedLists(int depth, const char *inner)
{
    // The inner text is spliced in unescaped, so it may be empty or hold quotes and brackets of
    // its own: depth 2 around "1" gives [[1]].
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// `depth` maps, each the value of the key "k" of the one around it, around 1.
QByteArray nestedMaps(int depth)
{
    // A depth of 2 gives {"k":{"k":1}}.
    return QByteArray(R"({"k":)").repeated(depth) + '1' + QByteArray(depth, '}');
}

// The limit counts the containers open around a value, and an empty list is itself a value. With
// 257 empty lists the innermost one stands inside 256 and passes; with 258 it stands inside 257
// and is refused.
TEST(ParseJson, RefusesValuesInsideMoreThan256OpenMapsOrLists)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        bool accepted;
    };
    // The last three rows put the depth count against texts. Brackets within quotes must not
    // count, or the first two would be refused at 256 lists. In the third, the two backslashes are
    // one escaped backslash, so the next quote ends the text and the 1 in [1] stands inside 257
    // lists. Taking that quote as escaped would hide the extra list.
    const Case cases[] = {
        {"a value inside 256 lists", nestedLists(256, "1"), true},
        {"a value inside 257 lists", nestedLists(257, "1"), false},
        {"257 empty lists", nestedLists(257, ""), true},
        {"258 empty lists", nestedLists(258, ""), false},
        {"a value inside 256 maps", nestedMaps(256), true},
        {"a value inside 257 maps", nestedMaps(257), false},
        {"brackets inside a text", nestedLists(256, R"("[[{{")"), true},
        {"an escaped quote inside a text", nestedLists(256, R"("\"[[")"), true},
        {"an escaped backslash before the closing quote", nestedLists(256, R"("x\\",[1])"), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseJson(c.text).has_value(), c.accepted) << c.name;
        // isJsonText() gives no tree, yet it has to draw the line at the same depth as
        // parseJson().
        EXPECT_EQ(isJsonText(c.text), c.accepted) << c.name;
    }
}

// Same kinds all the way down: dump() hides whether an integer is signed.
bool sameKinds(const Json &a, const Json &b)
{
    // The library keeps signed, unsigned and real numbers as separate types, so a 7 stored as
    // signed differs here from a 7 stored as unsigned. Comparing sizes first also lets the loops
    // below stop at the end of a alone without running past the end of b.
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        // Members are paired by position and not looked up by key, so two maps with the same
        // members in another order count as different.
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
            if (x.key() != y.key() || !sameKinds(*x, *y))
                return false;
        }
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i) {
            if (!sameKinds(a[i], b[i]))
                return false;
        }
    }
    return true;
}

TEST(ParseJson, TakesAndRefusesWhatTheLibrarysParserDoesAndGivesItsTree)
{
    // The first ten texts are well formed, the rest are not. Among the integers,
    // 18446744073709551615 and -9223372036854775808 are the last that fit 64 bits, unsigned and
    // signed, and the row after them goes one beyond each. Other rows hold a repeated key, a byte
    // order mark, a lone surrogate and bytes that are not UTF-8.
    const QByteArray texts[] = {
        R"({"b":1,"a":[2,{"d":null,"c":true}],"e":{}})",
        R"({"a":1,"b":2,"a":3})",
        R"([0,7,-5,18446744073709551615,-9223372036854775808,9223372036854775808])",
        R"([123456789012345678901234567890,-9223372036854775809,18446744073709551616])",
        R"([1.0,-0.0,1e2,2.5E-3,1E+2,0.1])",
        R"(["\u00e9\ud83d\ude00\n\"\\\/","",[],{}])",
        "\xEF\xBB\xBF{\"bom\":1}",
        " \t\r\n{\"spaced\" : [ 1 , 2 ] } \n",
        "\"plain\"",
        "null",
        R"({"a":1,})",
        R"([1 2])",
        R"({"a" 1})",
        R"({"a":1}{"b":2})",
        "\"tab\there\"",
        "\"\x01\"",
        R"("\ud800")",
        R"("\x")",
        "[01]",
        "[-]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[1e]",
        "[1e400]",
        "[NaN]",
        "[tru]",
        "{\"a\":1",
        "'single'",
        "/* comment */ 1",
        "\"\xC3\x28\"",
    };
    for (const QByteArray &text : texts) {
        const std::optional<Json> parsed = parseJson(text);
        // This has to be a fatal check: if parseJson() took a text that the library refuses,
        // Json::parse() below would throw and hide which text it was.
        ASSERT_EQ(parsed.has_value(), Json::accept(text.begin(), text.end())) << text.constData();
        EXPECT_EQ(isJsonText(text), parsed.has_value()) << text.constData();
        // Both refused the text, so there is no tree to compare.
        if (!parsed)
            continue;
        const Json expected = Json::parse(text.begin(), text.end());
        EXPECT_EQ(parsed->dump(), expected.dump()) << text.constData();
        EXPECT_TRUE(sameKinds(*parsed, expected)) << text.constData();
    }
}

TEST(SdkResponse, FromJsonRaisesATypeErrorForAnObjectWithoutStatusOrMsg)
{
    // decode() turns these same two shapes into a failed reply with {} as data, as the MissingMsg
    // and MissingStatus rows show. fromJson() lets the error reach its caller, who has to be ready
    // for it.
    EXPECT_THROW(SdkResponse<QString>::fromJson(Json::parse(R"({"status":true})"), textOf), JsonTypeError);
    EXPECT_THROW(SdkResponse<QString>::fromJson(Json::parse(R"({"msg":""})"), textOf), JsonTypeError);
}

TEST(SdkResponse, AFailingConverterGivesAFailedReply)
{
    // The envelope is valid and says true, but x is the text "2.5" and not a number. The failure
    // of the converter overrides that status, and data falls back to 0.0, the default of a double.
    const auto readDouble = [](const Json &data) { return SdkObject(data).getDouble("x"); };
    const auto response = SdkResponse<double>::decode(R"({"status":true,"msg":"","data":{"x":"2.5"}})", readDouble);
    EXPECT_FALSE(response.status());
    EXPECT_EQ(response.data(), 0.0);
    // The same converter on a real number gives 2.5, so it was the quotes around the value that
    // made the reply above fail.
    EXPECT_EQ(SdkResponse<double>::decode(R"({"status":true,"msg":"","data":{"x":2.5}})", readDouble).data(), 2.5);
}

TEST(SdkResponse, DummyGivesTheTextOfDataAndTheErrorOfMsg)
{
    // No converter is passed: dummy() supplies the text form itself. The reply has no data, which
    // reads as null.
    const auto response = SdkResponse<QString>::dummy(Json::parse(R"({"status":false,"msg":"MSG_NOTFOUND"})"));
    EXPECT_EQ(response.data(), u"null"_s);
    EXPECT_EQ(response.err(), NasError::notFound);
    EXPECT_EQ(response.toString(), u"SdkResponse<QString>(status: false, msg: MSG_NOTFOUND, data: null)"_s);
}

TEST(SdkResponse, EqualityIsDeepAndIgnoresMemberOrder)
{
    // Returns the tree unchanged, so the comparisons below work on the data as decode() gives it.
    const auto identity = [](Json value) { return value; };
    const auto a = SdkResponse<Json>::decode(R"({"status":true,"msg":"","data":{"a":1,"b":[1,{"c":2}]}})", identity);
    // Differs from a in the order of the envelope's members, in the order of the data's members
    // and in 2.0 for 2. None of these may make the replies unequal.
    const auto b = SdkResponse<Json>::decode(R"({"msg":"","data":{"b":[1,{"c":2.0}],"a":1},"status":true})", identity);
    const auto c = SdkResponse<Json>::decode(R"({"status":true,"msg":"","data":{"a":1,"b":[{"c":2},1]}})", identity);
    EXPECT_EQ(a, b);
    // Equal replies must hash alike to work as hash keys, so the hash may depend neither on member
    // order nor on whether a number is stored as an integer or a real.
    EXPECT_EQ(qHash(a), qHash(b));
    // The items of a list do have an order: c holds the same two items as a, swapped.
    EXPECT_NE(a, c);
    EXPECT_NE(a, SdkResponse<Json>(false, u""_s, a.data()));
}

// The records of a list as JSON texts, member order included.
QStringList recordTexts(const QList<SdkObject> &records)
{
    QStringList texts;
    for (const SdkObject &record : records)
        texts.append(record.toString());
    return texts;
}

TEST(ObjectList, ReadsAReplysListFromSimdjsonAsFromItsTree)
{
    // Repeated keys appear with a later number, a number after a null and a null after a number,
    // since two readers could easily differ on which value stays and where. The rows whose data is
    // no list at all must still give a reply with status true.
    const QByteArray dataValues[] = {
        R"([{"b":1,"a":"x"},{"a":2}])",
        R"([{"a":1,"b":2,"a":3}])",
        R"([{"a":null,"b":1},{"a":null}])",
        R"([{"a":null,"b":1,"a":2}])",
        R"([{"a":1,"b":2,"a":null}])",
        R"([1,"x",null,true,[{"a":1}],{"a":1},{}])",
        R"([{"l":[1,{"m":null}],"o":{"x":1.5,"y":null},"n":-3,"u":18446744073709551615}])",
        R"([{"absolute_path_parent":"/a long key and a long text","file_name":"\u00e9\n"}])",
        R"([{"big":123456789012345678901234567890}])",
        R"({"a":1})",
        R"("text")",
        "null",
        "[]",
    };
    // This lambda takes nothing but a Json, which makes decode() build the tree. Passing
    // objectList<SdkObject> directly, as the other call does, leaves decode() free to give it
    // simdjson's reading.
    const auto fromTree = [](Json data) { return objectList<SdkObject>(std::move(data)); };
    for (const QByteArray &data : dataValues) {
        const QByteArray body = R"({"status":true,"msg":"","data":)" + data + '}';
        const auto read = SdkResponse<QList<SdkObject>>::decode(body, objectList<SdkObject>);
        const auto expected = SdkResponse<QList<SdkObject>>::decode(body, fromTree);
        EXPECT_TRUE(read.status()) << data.constData();
        // Compares the records as texts as well as by value, since texts also reveal a different
        // member order.
        EXPECT_EQ(recordTexts(read.data()), recordTexts(expected.data())) << data.constData();
        EXPECT_EQ(read.data(), expected.data()) << data.constData();
    }
}

// Reports which reading of the data it was given; a reading of simdjson's
// parses another text before it reads its records.
struct ReadingReporter
{
    // The prefix of the result tells which overload decode() picked, and the remainder shows the
    // data it passed.
    QString operator()(const Json &data) const { return u"tree "_s + jsonTextForm(data); }
    QString operator()(const SimdValue &data) const
    {
        const std::optional<Json> other = parseJson(R"({"other":["text",{"x":[1,2,3]}]})");
        // The records have to be read after the inner parse. Read before it, they would not show
        // whether parsing another text in between disturbs the reading that is still in use.
        const QStringList records = recordTexts(objectList<SdkObject>(data));
        return u"simdjson "_s + records.join(u',') + u' ' + jsonTextForm(*other);
    }
};

TEST(SdkResponse, GivesAReaderOfSimdjsonsReadingTheDataWithoutItsTree)
{
    const auto read = [](const char *body) { return SdkResponse<QString>::decode(body, ReadingReporter()).data(); };
    EXPECT_EQ(read(R"({"status":true,"msg":"","data":[{"a":1},{"b":[2]}]})"),
              uR"(simdjson {"a":1},{"b":[2]} {"other":["text",{"x":[1,2,3]}]})"_s);
    // What simdjson refuses, the tree gives; so does a reply that is not an envelope.
    EXPECT_EQ(read(R"({"status":true,"msg":"","data":[{"a":123456789012345678901234567890}]})"),
              uR"(tree [{"a":1.2345678901234568e+29}])"_s);
    // A bare list is no envelope, so the converter gets it whole, as a tree, although as data it
    // would have been a list that simdjson can read.
    EXPECT_EQ(read(R"([{"a":1}])"), uR"(tree [{"a":1}])"_s);
    EXPECT_EQ(read(R"({"status":true,"msg":""})"), u"tree null"_s);
    // The number 1 is no boolean, so the envelope is malformed. The converter is given {} and
    // never sees the list.
    EXPECT_EQ(read(R"({"status":1,"msg":"","data":[{"a":1}]})"), u"tree {}"_s);
}

TEST(ReplyBodyToJson, KeepsDataInItsPlaceWithItsLastValue)
{
    // The first data holds [1] and the second a map. The result has one data member that keeps the
    // first one's place, before status, with the second one's value, and the null inside that
    // value stays.
    const Json json = replyBodyToJson(R"({"data":[1],"status":true,"msg":"","data":{"a":[null,2]}})");
    EXPECT_EQ(json.dump(), R"({"data":{"a":[null,2]},"status":true,"msg":""})");
}

TEST(SdkTotalList, KeepsMapItemsAndReadsTotalAndResult)
{
    // The list mixes two maps with a number and a text, and two of the counters are texts: total
    // is "2" and numWaiting is "4".
    const auto response = SdkResponse<SdkTotalList<SdkObject>>::decode(
        R"({"status":true,"msg":"","data":{"list":[{"id":1},3,"x",{"id":2}],"total":"2",
            "result":{"numActive":1,"numWaiting":"4"}}})",
        [](Json data) { return SdkTotalList<SdkObject>(std::move(data)); });
    const QList<SdkObject> items = response.data().list();
    // Of the four items the 3 and the "x" are left out. The check is fatal because the lines below
    // index both remaining items.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].getInt("id"), 1);
    EXPECT_EQ(items[1].getInt("id"), 2);
    EXPECT_EQ(response.data().total(), 2);
    EXPECT_EQ(response.data().result().numActive(), 1);
    EXPECT_EQ(response.data().result().numWaiting(), 4);
    // A counter that the result does not have reads as -1, which keeps it apart from a real count
    // of zero.
    EXPECT_EQ(response.data().result().numStoppedTotal(), -1);
}

TEST(SdkTotalList, EmptyObjectHasNoItemsAndDefaultCounters)
{
    // Neither list, total nor result is present. The list reads as empty, the result as an empty
    // map, and the counters as -1.
    const SdkTotalList<SdkObject> empty(Json::object());
    EXPECT_TRUE(empty.list().isEmpty());
    EXPECT_EQ(empty.total(), -1);
    EXPECT_TRUE(empty.result().toJson().empty());
    EXPECT_EQ(empty.result().numActive(), -1);
}

} // namespace
