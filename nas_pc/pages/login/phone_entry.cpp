/*
 * Builds the phone field of the sign-in forms and turns what was typed into a full number, or into
 * nothing when the region's check refuses it.
 */
#include "nas_pc/pages/login/phone_entry.h"

#include "nas_core/utils/phone_numbers.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_sdk/log/log.h"

#include <QLineEdit>

CommonIntlPhoneNumWidget *newSignInPhoneField(QWidget *parent)
{
    return new CommonIntlPhoneNumWidget(
        [](const QString &) {},
        [](const PhoneNumber &number) {
            Log::d(QStringLiteral("phoneNumber :") + number.completeNumber(), LogRoute::consoleOnly);
        },
        parent);
}

std::optional<QString> checkedPhoneNumber(const CommonIntlPhoneNumWidget &field)
{
    // Region and number are read now, so that a region change after typing counts.
    const PhoneNumber number = field.phoneNumber();
    const QString national = field.input()->text().trimmed();
    if (!phoneCheck(national, number.countryISOCode))
        return std::nullopt;
    // countryCode already carries its plus sign, as in +86, so the national digits follow it
    // without a separator.
    return number.countryCode + national;
}
