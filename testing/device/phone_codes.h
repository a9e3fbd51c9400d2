#pragma once

#include "testing/http/http_message.h"

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace fixture {

// The phone codes a fake "sends": tests and the demo read them here instead of
// from a phone. One code per phone number, usable once, and no new code for the
// same number within resendInterval, nor beyond hourlyLimit sends in an hour or
// dailyLimit in a day, as the SMS service limits them.
class PhoneCodeBook
{
public:
    static constexpr std::chrono::milliseconds resendInterval{60'000};
    static constexpr int hourlyLimit = 5;
    static constexpr int dailyLimit = 10;

    enum class Sending { Sent, TooSoon, HourlyLimit, DailyLimit };

    Sending send(const QString &phone, std::chrono::milliseconds now);

    // The code of the next send only.
    void setNextCode(QString code) { m_next = std::move(code); }
    // The code of every send; empty goes back to random codes.
    void setFixedCode(QString code) { m_fixed = std::move(code); }

    // The code last sent to phone, while it is unused.
    std::optional<QString> sentCode(const QString &phone) const;
    bool matches(const QString &phone, const QString &code) const;
    void use(const QString &phone);

private:
    struct Sent
    {
        QString code; // empty once used
        std::chrono::milliseconds at;
        QList<std::chrono::milliseconds> lastDay; // times of the sends of the last 24 hours
    };

    QHash<QString, Sent> m_sent;
    QString m_next;
    QString m_fixed;
};

// A phone number as the calls take it: digits, after a "+" in the international form.
bool isPhoneNumber(const QString &text);
// The account key of a number: the fake's accounts are Chinese numbers, kept
// without the "+86" that the sign-in forms put in front.
QString phoneKey(const QString &phone);

// Answers a request for a phone code whose body carries "phone_no" and
// "company_name": the code is sent, or the reply says why not.
HttpResponse answerPhoneCodeRequest(PhoneCodeBook &book, const nlohmann::ordered_json &body,
                                    std::chrono::milliseconds now);

} // namespace fixture
