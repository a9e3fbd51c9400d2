#pragma once

#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/database/table/user_table.h"

#include <QColor>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class UserDao;

// The signed-in user as the main page and the sign-in guard see it: the
// current user row of the task store and the figures derived from it.
class HomeController : public QObject
{
    Q_OBJECT

public:
    // Below this many megabytes left for the user, the disk counts as nearly full (200 GB).
    static constexpr qint64 kNearFullMegabytes = 204800;

    explicit HomeController(UserDao &users, QObject *parent = nullptr);
    ~HomeController() override;

    // Loads the stored user, then follows the current user row.
    QCoro::Task<> init();

    const std::optional<SdkUserInfo> &userInfo() const { return m_userInfo; }
    bool isLogin() const { return m_userInfo.has_value(); }
    QString nasModel() const;
    QString nickName() const;
    bool isDiskFull() const;

    // Sizes as "1023MB", "1.50GB" or "1.00TB".
    QString totalUsedBytes() const;   // all users, the system included
    QString currentUsedBytes() const; // the signed-in user
    QString totalBytes() const;       // the disk size
    // The used share of the disk: 0 without a size, else at least 0.05.
    double totalPercent() const;
    bool isDiskHalf() const;
    bool isDiskNearFull() const;
    // Red when nearly full, orange when the user uses more than half, else blue.
    QColor progressColor() const;

signals:
    void userInfoChanged();
    // The current row went away while a user was signed in.
    void userRowVanished();

private:
    void apply(const std::optional<UserData> &row);
    qint64 usedMegabytes() const;
    qint64 totalMegabytes() const;
    qint64 freeMegabytes() const;

    UserDao &m_users;
    std::optional<SdkUserInfo> m_userInfo;
    std::unique_ptr<QueryWatch<std::optional<UserData>>> m_watch;
};
