#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The device's (and the client's own) result codes, as written into the `msg`
// of a reply envelope. Used like an enumeration:
//   if (NasError::from(reply.msg()) == NasError::notFound) ...
class NasError
{
public:
    enum Value {
        unknown,
        sidInvalid,
        needLogin,
        parameterInvalid,
        captchaError,
        pwdInvalid,
        removeUserForbid,
        removeUserForbidNoTime,
        userPwdInvalid,
        nasConnectionLost,
        diskWriteDisable,
        alreadyExist,
        permissionError,
        duplicateUser,
        notFound,
        internalError,
        dbError,
        isInitError,
        panNeedLogin,
        forbidAlreadyError,
        redisError,
        invalidORGPWD,
        serviceClosedError,
        systemStatusError,
        cancelByUser,
        networkDisconnect,
        networkError,
        notLogin,
        ping,
    };

    constexpr NasError(Value value = unknown) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // The value whose code equals msg exactly; unknown for every other text.
    static NasError from(QStringView msg);

    // Every value, in declaration order.
    static QList<NasError> values();

    QString code() const;
    // "NasError." followed by the value's name; never a device code.
    QString toString() const;

private:
    Value m_value;
};
