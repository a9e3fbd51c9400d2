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
    return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
}

} // namespace

PhoneCodeBook::Sending PhoneCodeBook::send(const QString &phone, std::chrono::milliseconds now)
{
    const auto last = m_sent.constFind(phone);
    if (last != m_sent.cend() && now - last->at < resendInterval)
        return Sending::TooSoon;
    QString code = !m_next.isEmpty() ? std::exchange(m_next, QString())
                   : !m_fixed.isEmpty() ? m_fixed
                                        : randomCode();
    m_sent.insert(phone, {std::move(code), now});
    return Sending::Sent;
}

std::optional<QString> PhoneCodeBook::sentCode(const QString &phone) const
{
    const auto sent = m_sent.constFind(phone);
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
    const auto sent = m_sent.find(phone);
    if (sent != m_sent.end())
        sent->code.clear();
}

bool isPhoneNumber(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

HttpResponse answerPhoneCodeRequest(PhoneCodeBook &book, const nlohmann::ordered_json &body,
                                    std::chrono::milliseconds now)
{
    const QString phone = jsonText(body, "phone_no");
    if (!isPhoneNumber(phone) || jsonText(body, "company_name") != companyName)
        return HttpResponse::failure(codes::invalidParameter, {{"message", "invalid phone number or company"}});
    if (book.send(phone, now) == PhoneCodeBook::Sending::TooSoon)
        return HttpResponse::failure(codes::invalidParameter, {{"message", "too many requests, try again later"}});
    return HttpResponse::success({{"message", ""}});
}

} // namespace fixture
