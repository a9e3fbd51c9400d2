/*
 * Answers questions about phone numbers through libphonenumber and names regions through ICU. The
 * validity and length checks first turn the text into a parsed number with the same helper, and
 * text that cannot be parsed counts as invalid in both. The form check builds on the validity
 * check and adds the messages for the user.
 */
#include "nas_core/utils/phone_numbers.h"

#include "nas_core/toast/toast_queue.h"
#include "nas_sdk/log/log.h"

#include "nas_file_manager/i18n/strings.h"
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <set>

// Spelled out: the phone field's own PhoneNumber may share this file's
// compilation batch.
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

// The region is the default for numbers typed without "+" and a country code. Any parsing error
// gives nullopt, so callers must test the result before using it.
std::optional<i18n::phonenumbers::PhoneNumber> parse(const QString &number, const QString &regionCode)
{
    i18n::phonenumbers::PhoneNumber parsed;
    const auto error = PhoneNumberUtil::GetInstance()->Parse(number.toStdString(), regionCode.toStdString(), &parsed);
    if (error != PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    return parsed;
}

} // namespace

bool PhoneNumbers::isValid(const QString &number, const QString &regionCode)
{
    const auto parsed = parse(number, regionCode);
    return parsed && PhoneNumberUtil::GetInstance()->IsValidNumber(*parsed);
}

PhoneNumbers::Length PhoneNumbers::lengthCheck(const QString &number, const QString &regionCode)
{
    const auto parsed = parse(number, regionCode);
    if (!parsed)
        return Length::invalid;
    switch (PhoneNumberUtil::GetInstance()->IsPossibleNumberWithReason(*parsed)) {
    case PhoneNumberUtil::IS_POSSIBLE:
    // A number that can be dialled only locally, such as one without its area code, also counts as
    // possible.
    case PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY:
        return Length::possible;
    case PhoneNumberUtil::TOO_SHORT:
        return Length::tooShort;
    case PhoneNumberUtil::TOO_LONG:
        return Length::tooLong;
    // Takes the remaining results, such as an unknown country code.
    default:
        return Length::invalid;
    }
}

QStringList PhoneNumbers::regions()
{
    // The set keeps the codes ordered, which is what sorts the returned list.
    std::set<std::string> codes;
    PhoneNumberUtil::GetInstance()->GetSupportedRegions(&codes);
    QStringList list;
    for (const auto &code : codes)
        list.append(QString::fromStdString(code));
    return list;
}

int PhoneNumbers::dialCode(const QString &regionCode)
{
    return PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(regionCode.toStdString());
}

QString PhoneNumbers::regionName(const QString &regionCode, const QString &languageCode)
{
    // The language part stays empty because only the country of this locale is displayed.
    const icu::Locale region("", regionCode.toLatin1().constData());
    icu::UnicodeString name;
    region.getDisplayCountry(icu::Locale(languageCode.toLatin1().constData()), name);
    // ICU's buffer is UTF-16 but need not end in a null, so the length is passed along. QString
    // copies the text, which therefore outlives `name`.
    const QString text = QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    return text.isEmpty() ? regionCode : text;
}

bool phoneCheck(const QString &phone, const QString &regionCode)
{
    using nas_file_manager::i18n::t;
    // Empty input is answered before parsing, so a call shows at most one toast.
    if (phone.isEmpty()) {
        showToast(t().mine().phoneNumberCannotBeEmpty());
        return false;
    }
    const bool valid = PhoneNumbers::isValid(phone, regionCode);
    Log::d(QStringLiteral("phoneCheck isValid :") + (valid ? QStringLiteral("true") : QStringLiteral("false")));
    if (!valid)
        showToast(t().login().enterValidPhoneNumber());
    return valid;
}
