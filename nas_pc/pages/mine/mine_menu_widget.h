#pragma once

#include "nas_core/observable/observable.h"

#include <QFrame>
#include <QString>

#include <functional>

class QPushButton;

// The account menu of the main page's account button, shown as a popup under
// the tag "mineMenu": the settings, a switch to another account and log-out,
// with the application's version.
class MineMenuWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("mineMenu");
    static constexpr int kWidth = 190;

    explicit MineMenuWidget(QWidget *parent = nullptr);

    // The application's version name; empty until it is known.
    Observable<QString> version;

    QPushButton *settingsRow() const { return m_settings; }
    QPushButton *switchAccountRow() const { return m_switchAccount; }
    QPushButton *logOutRow() const { return m_logOut; }

private:
    void getVersion();
    // One entry row: icon, label and the action run after the popup closed.
    QPushButton *itemWidget(const QString &icon, std::function<QString()> text, std::function<void()> action);

    QPushButton *m_settings;
    QPushButton *m_switchAccount;
    QPushButton *m_logOut;
};

// The menu's three actions; each first closes the popup.
namespace MineMenuActions {

void openSettings();
// Opens the device list of the signed-in phone number to sign in to another account.
void switchAccount();
// Asks for confirmation, then signs out and shows the sign-in page.
void logOut();

} // namespace MineMenuActions
