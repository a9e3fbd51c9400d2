#pragma once

#include <QFrame>
#include <qcoro/qcorotask.h>

class CommonIntlPhoneNumWidget;
class MyButton;
class MyTextField;
class StrategyModel;
class UserRepository;

// The dialog in which the administrator creates an ordinary user: phone
// number with its region, optional remark, password typed twice. After the
// device has created the account it refreshes the member lists, shows the
// success view with the phone number and password once, and closes.
class CreateNewAccountWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("createNewAccount");

    // strategy: the device's feature switches (the download page's region); may be null.
    CreateNewAccountWidget(UserRepository &users, const StrategyModel *strategy, QWidget *parent = nullptr);

    // Opens the dialog on the application's dialog host.
    static void show(UserRepository &users, const StrategyModel *strategy);

    // Checks the form (each failure shows its toast), then asks the device.
    QCoro::Task<> create();

    // The view that shows the new account once, with its copy button.
    static QWidget *successCreateAccountWidget(const QString &phone, const QString &password, bool countryCN);
    // What the copy button puts on the clipboard.
    static QString invitationText(const QString &phone, const QString &password, bool countryCN);

    CommonIntlPhoneNumWidget *phoneField() const { return m_phone; }
    MyTextField *remarkField() const { return m_remark; }
    MyTextField *passwordField() const { return m_password; }
    MyTextField *confirmationField() const { return m_confirmation; }
    MyButton *okButton() const { return m_ok; }
    // The title's help icon, whose note opens above it.
    QWidget *helpIcon() const { return m_help; }

private:
    bool formIsValid() const;

    UserRepository &m_users;
    const StrategyModel *m_strategy;
    QWidget *m_help;
    CommonIntlPhoneNumWidget *m_phone;
    MyTextField *m_remark;
    MyTextField *m_password;
    MyTextField *m_confirmation;
    MyButton *m_ok;
    bool m_creating = false;
};
