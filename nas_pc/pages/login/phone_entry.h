#pragma once

#include <QString>

#include <optional>

class CommonIntlPhoneNumWidget;
class QWidget;

// The phone field of the sign-in forms.
CommonIntlPhoneNumWidget *newSignInPhoneField(QWidget *parent);

// The full number (dial code and national number) of the field's current
// region, when the typed number passes the region's check; the check shows
// its own toast otherwise.
std::optional<QString> checkedPhoneNumber(const CommonIntlPhoneNumWidget &field);
