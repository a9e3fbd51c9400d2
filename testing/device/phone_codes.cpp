/*
 * Keeps, per phone number, the last code and the times of its recent sends, and answers the HTTP
 * call that asks for a code. answerPhoneCodeRequest checks the body, lets send apply the limits,
 * and turns the outcome into a reply that does not carry the code. The code is read through
 * sentCode and compared by matches; neither uses it up, so a caller that accepts a code must call
 * use afterwards. Times come in as now, so the limits follow the caller's clock.
 */
#include "testing/device/phone_codes.h"

#include "testing/device/result_codes.h"

#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace fixture {

namespace {

const QString companyName = QStringLiteral("vqk");

QString randomCode()
{
    // Padded with zeros to six digits: a draw of 42 becomes "000042".
    return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
}

} // namespace

PhoneCodeBook::Sending PhoneCodeBook::send(const QString &phone, std::chrono::milliseconds now)
{
    using namespace std::chrono_literals;
    Sent &sent = m_sent[phoneKey(phone)];
    sent.lastDay.removeIf([now](std::chrono::milliseconds at) { return now - at >= 24h; });
    // A refused send is not recorded, so asking again too early does not lengthen the wait. The
    // list is tested first because sent.at means nothing before the first send.
    if (!sent.lastDay.isEmpty() && now - sent.at < resendInterval)
        return Sending::TooSoon;
    if (std::count_if(sent.lastDay.cbegin(), sent.lastDay.cend(), [now](auto at) { return now - at < 1h; }) >= hourlyLimit)
        return Sending::HourlyLimit;
    if (sent.lastDay.size() >= dailyLimit)
        return Sending::DailyLimit;
    // The one-time code is taken only after the limits have passed, so a refused send leaves it
    // for the next one.
    sent.code = !m_next.isEmpty() ? std::exchange(m_next, QString())
                : !m_fixed.isEmpty() ? m_fixed
                                     : randomCode();
    sent.at = now;
    sent.lastDay.append(now);
    return Sending::Sent;
}

std::optional<QString> PhoneCodeBook::sentCode(const QString &phone) const
{
    const auto sent = m_sent.constFind(phoneKey(phone));
    if (sent == m_sent.cend() || sent->code.isEmpty())
        return std::nullopt;
    return sent->code;
}

bool PhoneCodeBook::matches(const QString &phone, const QString &code) const
{
    return !code.isEmpty() && sentCode(phone) == code;
}

void PhoneCodeBook::use(const QString &phone)
{
    const auto sent = m_sent.find(phoneKey(phone));
    // Only the code is cleared: the send times stay, so signing in does not reset the limits.
    if (sent != m_sent.end())
        sent->code.clear();
}

bool isPhoneNumber(const QString &text)
{
    const QStringView digits = QStringView(text).mid(text.startsWith(u'+') ? 1 : 0);
    // isDigit() also accepts the digits of other scripts, hence the ASCII bound. A lone "+" fails
    // as empty.
    return !digits.isEmpty()
           && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

QString phoneKey(const QString &phone)
{
    return phone.startsWith(u"+86") ? phone.mid(3) : phone;
}

HttpResponse answerPhoneCodeRequest(PhoneCodeBook &book, const nlohmann::ordered_json &body,
                                    std::chrono::milliseconds now)
{
    const QString phone = jsonText(body, "phone_no");
    if (!isPhoneNumber(phone) || jsonText(body, "company_name") != companyName)
        return HttpResponse::failure(codes::invalidParameter, {{"message", "invalid phone number or company"}});
    // The SMS service's own wording, which the client recognises.
    switch (book.send(phone, now)) {
    case PhoneCodeBook::Sending::TooSoon:
        return HttpResponse::failure(codes::invalidParameter, {{"message", "check frequency failed:触发分钟级流控Permits:1"}});
    case PhoneCodeBook::Sending::HourlyLimit:
        return HttpResponse::failure(codes::invalidParameter, {{"message", "check frequency failed:触发小时级流控Permits:5"}});
    case PhoneCodeBook::Sending::DailyLimit:
        return HttpResponse::failure(codes::invalidParameter, {{"message", "check frequency failed:触发天级流控Permits:10"}});
    case PhoneCodeBook::Sending::Sent:
        break;
    }
    return HttpResponse::success({{"message", ""}});
}

} // namespace fixture
