#pragma once

#include "nas_core/observable/observable.h"
#include "nas_sdk/struct/samba_detail.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class UserRepository;

// The two places the Samba page is shown; they share one controller and
// differ in a few rules (SambaCopyRules).
enum class SambaCopy { account, settings };

// What differs between the copies.
struct SambaCopyRules
{
    QString initialText;       // paths and address before any reply
    bool stoppedClearsPaths;   // a stopped service shows the initial text as paths
    bool resetClearsFlags;     // reset() also clears both flags, and keeps the address
    bool stopShowsOwnLoading;  // stopSambaService() shows its own loading card
    bool updateShowsLoading;   // updateSambaPassword() shows the loading overlay
    bool startMessageFromCode; // start failures read the code through NasError
    static SambaCopyRules of(SambaCopy copy);
};

// The Samba service of the device and the signed-in user's Samba account:
// the administrator starts and stops the service, every user sets a
// password (which creates the account), other users remove their account.
class SambaSdk : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kClearCacheCommand = "net use * /delete /y";
    static constexpr auto kPort = "445";

    SambaSdk(UserRepository &users, SambaCopy copy, QObject *parent = nullptr);

    Observable<bool> isStart{false};
    Observable<bool> isAccountStart{false};
    Observable<QString> windowsSambaUrl;
    Observable<QString> macSambaUrl;
    QString ipAddress;

    SambaCopy copy() const { return m_copy; }
    UserRepository &users() const { return m_users; }
    QString clearCacheCommand() const { return QString::fromLatin1(kClearCacheCommand); }

    void onInit();
    QCoro::Task<QString> getIpAddress();
    QString getWindowsSambaUrl();
    QString getMacSambaUrl();

    QCoro::Task<> getSambaStatus();
    QCoro::Task<> startSambaService();
    QCoro::Task<> stopSambaService();
    QCoro::Task<> delSambaAccount();
    QCoro::Task<> addSambaAccount(QString pwd);
    QCoro::Task<> updateSambaPassword(QString pwd);
    void reset();

    // The service switch: decides from the present state, not from the
    // switch's proposed value. `confirm` asks the administrator before a stop.
    QCoro::Task<> toggleService();
    // The password button: asks for a password and sets or changes it.
    void askPassword();
    QString passwordButtonText() const;

    // "smb:" and the share path with forward slashes.
    static QString macUrlOf(const QString &sambaUrl);

private:
    void takePaths(const SdkSambaDetail &detail);
    // The reply to a password being set (`setting`) or changed.
    void takePasswordReply(const SdkResponse<QList<SdkSambaDetail>> &reply, const QString &closedText,
                           const QString &successText, bool setting);
    void showPasswordReminder() const;
    // The user message of a failed reply's code.
    QString failureText(const QString &code) const;
    bool isAdmin() const;
    void logState(const char *prefix) const;

    UserRepository &m_users;
    SambaCopy m_copy;
    SambaCopyRules m_rules;
};
