#pragma once

#include "nas_pc/pages/setting/samba_sdk.h"

#include "nas_core/style/text_styles.h"

#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class UserRepository;

// The Samba page: the service switch, the password button and the addresses
// to connect to, each with a link that copies it. The account copy is a
// pushed page with a back arrow; the settings copy is a tab of the settings
// home in a panel that folds.
class PopupOwnerScope;

class SambaPage : public QWidget
{
    Q_OBJECT

public:
    SambaPage(UserRepository &users, SambaCopy copy, QWidget *parent = nullptr);
    ~SambaPage() override;

    SambaSdk &sharingServiceSdk() const { return *m_sdk; }
    QAbstractButton *serviceSwitch() const { return m_switch; }
    QAbstractButton *passwordButton() const { return m_password; }
    // The copy links in order: user name, Windows path, Mac URL, command.
    QList<QPushButton *> copyLinks() const { return m_links; }

private:
    QWidget *buildAccountCopy();
    QWidget *buildSettingsCopy();
    // A label whose `text` is read again at each refresh and language switch.
    QLabel *textLine(std::function<QString()> text, const TextStyle &style, QWidget *parent);
    // A label, then a value that is never broken with its copy link; texts
    // without `fixedStyle` follow the service's state in the settings copy.
    QLabel *addressLine(std::function<QString()> label, std::function<QString()> value, QVBoxLayout *column,
                        std::optional<TextStyle> fixedStyle = std::nullopt);
    void refresh();
    // Caps each address line at its one-line width.
    void fitLineWidths();
    // What the page opens at once (the password, the confirmation to stop the
    // service) goes with the page, without a result: its answer would act on
    // a page nobody sees any more.
    PopupOwnerScope ownPopups();
    void onServiceSwitch();
    void onPasswordButton();

    SambaSdk *m_sdk;
    QAbstractButton *m_switch = nullptr;
    QAbstractButton *m_password = nullptr;
    QList<QPushButton *> m_links;
    QList<std::pair<QLabel *, std::function<QString()>>> m_lines;
    QList<QLabel *> m_greyWhenStopped;
    QToolButton *m_panelHeader = nullptr;
};
