#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

// A phone number as the field reports it.
struct PhoneNumber
{
    QString countryISOCode; // "CN"
    QString countryCode;    // "+86"
    QString number;         // the national number as typed

    QString completeNumber() const { return countryCode + number; }
};

// The phone-number input of the sign-in forms: a country chooser with the
// dialling code in front of the number field. It starts on China in either
// language, the region that the forms check a number against until another
// one is chosen.
class CommonIntlPhoneNumWidget : public QWidget
{
    Q_OBJECT

public:
    CommonIntlPhoneNumWidget(std::function<void(QString countryCode)> onCountryCode,
                             std::function<void(PhoneNumber)> onChanged, QWidget *parent = nullptr);

    QLineEdit *input() const { return m_input; }
    QPushButton *chooserButton() const { return m_chooser; }
    PhoneNumber phoneNumber() const;
    void setCountry(const QString &regionCode);
    // The field's own length check against the country's numbers failed.
    bool isLengthInvalid() const { return m_lengthInvalid; }

    // Opens the country chooser.
    void chooseCountry();

private:
    void onNumberChanged();
    void updateLengthCheck();
    void paintFrame();

    std::function<void(QString)> m_onCountryCode;
    std::function<void(PhoneNumber)> m_onChanged;
    QString m_region;
    QPushButton *m_chooser;
    QLineEdit *m_input;
    bool m_lengthInvalid = false;
    bool m_focused = false;
};
