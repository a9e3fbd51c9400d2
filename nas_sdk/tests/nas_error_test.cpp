// NasError codes and NasError::from.
#include "nas_sdk/util/nas_error.h"
#include "nas_sdk/tests/qstring_printer.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks that NasError values and message codes map onto each other. The first test feeds fixed
// strings to from(), the second sends each entry of values() out through code() and back through
// from(), and the third pins the text forms. The tests share no state.
TEST(NasError, FromMatchesCodesExactly)
{
    // Several rows that expect unknown are near misses: "msg_notfound" differs from a real code
    // only in case and "MSG_NOTFOUND " only by its last space, so from() may neither fold case nor
    // trim.
    const struct
    {
        QString msg;
        NasError expected;
    } rows[] = {
        {u"MSG_NOTFOUND"_s, NasError::notFound},
        {u"msg_notfound"_s, NasError::unknown},
        {u"NasError.notFound"_s, NasError::unknown},
        {u""_s, NasError::unknown},
        {u"unknown"_s, NasError::unknown},
        {u"ack_ping"_s, NasError::ping},
        {u"MSG_SID_NAS_INVALID"_s, NasError::sidInvalid},
        {u"MSG_USER_NEED_LOGIN"_s, NasError::needLogin},
        {u"MSG_REMOVEUSER_FORBID_NOTTIME"_s, NasError::removeUserForbidNoTime},
        {u"MSG_NAS_CONNECTION_LOST"_s, NasError::nasConnectionLost},
        {u"MSG_FORBID_ALREADY"_s, NasError::forbidAlreadyError},
        {u"MSG_INVALID_ORGPWD"_s, NasError::invalidORGPWD},
        {u"MSG_USER_NOTLOGIN"_s, NasError::notLogin},
        {u"Local_Msg_Cancel_By_User"_s, NasError::cancelByUser},
        {u"Local_Msg_Network_Disconnect"_s, NasError::networkDisconnect},
        {u"Local_Msg_Network_Error"_s, NasError::networkError},
        {u"MSG_USER_NOTFOUND"_s, NasError::unknown},
        {u"MSG_OUTER_SERVICE_ERR"_s, NasError::unknown},
        {u"MSG_NETWORK_ERROR"_s, NasError::unknown},
        {u"errorMsgNotFound"_s, NasError::unknown},
        {u"MSG_NOTFOUND "_s, NasError::unknown},
    };
    for (const auto &row : rows)
        EXPECT_EQ(NasError::from(row.msg), row.expected) << row.msg.toStdString();
}

TEST(NasError, EveryValueRoundTripsThroughItsCode)
{
    const QList<NasError> values = NasError::values();
    // Stops the test here on a wrong size, since first() and last() must not be called on an empty
    // list.
    ASSERT_EQ(values.size(), 29);
    EXPECT_EQ(values.first(), NasError::unknown);
    EXPECT_EQ(values.last(), NasError::ping);
    QSet<QString> codes;
    for (NasError value : values) {
        EXPECT_EQ(NasError::from(value.code()), value) << value.toString().toStdString();
        codes.insert(value.code());
    }
    // The set drops repeats: a value listed twice would pass the round trip above but leave fewer
    // than 29 codes.
    EXPECT_EQ(codes.size(), 29);
}

TEST(NasError, TextFormIsTypeAndName)
{
    // This text does not lead back: the first test has from() turn it into unknown.
    EXPECT_EQ(NasError(NasError::notFound).toString(), u"NasError.notFound"_s);
    EXPECT_EQ(NasError(NasError::invalidORGPWD).code(), u"MSG_INVALID_ORGPWD"_s);
    EXPECT_EQ(NasError(NasError::isInitError).code(), u"MSG_IS_INITING"_s);
}

} // namespace
