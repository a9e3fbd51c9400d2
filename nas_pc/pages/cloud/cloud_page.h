#pragma once

// The cloud start page, route "/cloud": one card per enabled drive (the
// Baidu card); the first visit goes through the drive's terms dialog. The
// card's button offers the login until the device holds the drive's account.
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class HelpSdk;
class MyButton;

class CloudPage : public QWidget
{
    Q_OBJECT

public:
    // Registers a HelpSdk in the locator (an existing one is used).
    explicit CloudPage(QWidget *parent = nullptr);

    // The Baidu card's button: the drive page at once once its terms were agreed to.
    void openBaidu();

    MyButton *baiduButton() const { return m_baiduButton; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Asks the device whether the Baidu account is bound.
    QCoro::Task<> readBaiduBinding();
    void paintBaiduButton();

    HelpSdk *m_help;
    MyButton *m_baiduButton = nullptr;
    bool m_baiduBound = false;
};
