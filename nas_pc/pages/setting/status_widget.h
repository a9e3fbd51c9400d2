#pragma once

#include <QFrame>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class LoadAssetImage;
class QLabel;
class UserRepository;

// The status chip of a user row: "Inactive", "Normal state" or "Disabled
// state". A tap on a normal or disabled user offers the opposite state; the
// change asks for the administrator password unless the administrator signed
// in with a phone code. `onChanged` gets true after disabling, false after
// re-enabling; it may run after the chip is gone, so it holds no pointer to it.
class StatusWidget : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kToBeActivated = 0;
    static constexpr int kNormal = 5;
    static constexpr int kDisabled = 10;
    static inline const QString kPopupTag = QStringLiteral("userStatusOption");

    StatusWidget(UserRepository &users, int status, QString phone, std::function<void(bool disabled)> onChanged,
                 QWidget *parent = nullptr);

    int status() const { return m_status; }
    // The row was rebuilt with a reloaded record.
    void setStatus(int status);
    QString statusText() const;

    // The text of a status code; empty for a code without one.
    static QString getAccountStatus(int status);

    // The tap: the popup with the option, or at once after a phone-code sign-in.
    QCoro::Task<> onTap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static constexpr int kMinimumWidth = 110;
    // Room for the label's own margins around its text.
    static constexpr int kTextSlack = 6;
    // What a tap asks for. It is kept apart from the chip: a reload of the
    // list rebuilds the rows, chip included, while the password is typed.
    struct Change
    {
        QString phone;
        bool disabling;
        std::function<void(bool)> onChanged;
        QPointer<StatusWidget> chip;
    };
    Change requestedChange();
    // Sends the change with the typed password (empty: none is sent); answers
    // the reason the device refused the password, if it did.
    static QCoro::Task<std::optional<QString>> sendChange(Change change, QString password);
    bool canChange() const { return m_status == kNormal || m_status == kDisabled; }
    void updateLook();
    QWidget *showChildWidget();

    UserRepository &m_users;
    int m_status;
    QString m_phone;
    std::function<void(bool)> m_onChanged;
    QLabel *m_text;
    LoadAssetImage *m_arrow;
};
