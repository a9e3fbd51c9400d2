#pragma once

#include <QString>
#include <QStringList>

// Phone-number rules of the regions, from libphonenumber.
namespace PhoneNumbers {

// Whether `number` is a valid number of the region (two-letter code, "CN").
bool isValid(const QString &number, const QString &regionCode);

enum class Length { possible, tooShort, tooLong, invalid };
// Whether the length of `number` fits the region's numbers.
Length lengthCheck(const QString &number, const QString &regionCode);

// The regions that have numbers, sorted by code.
QStringList regions();
// The dialling code of a region (86 for "CN"); 0 when unknown.
int dialCode(const QString &regionCode);
// The region's name in a language ("zh": "中国", "en": "China").
QString regionName(const QString &regionCode, const QString &languageCode);

} // namespace PhoneNumbers

// The sign-in forms' check of a typed phone number; shows its own toasts.
bool phoneCheck(const QString &phone, const QString &regionCode);
