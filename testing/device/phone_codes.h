#pragma once

#include "testing/http/http_message.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace fixture {

// The phone codes a fake "sends": tests and the demo read them here instead of
// from a phone. One code per phone number, usable once, and no new code for the
// same number within resendInterval.
class PhoneCodeBook
{
public:
    static constexpr std::chrono::milliseconds resendInterval{60'000};

    enum class Sending { Sent, TooSoon };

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
    };

    QHash<QString, Sent> m_sent;
    QString m_next;
    QString m_fixed;
};

// A phone number as the calls take it: digits only.
bool isPhoneNumber(const QString &text);

// Answers a request for a phone code whose body carries "phone_no" and
// "company_name": the code is sent, or the reply says why not.
HttpResponse answerPhoneCodeRequest(PhoneCodeBook &book, const nlohmann::ordered_json &body,
                                    std::chrono::milliseconds now);

} // namespace fixture
