#pragma once

// The cloud start page, route "/cloud": one card per enabled drive (the
// Baidu card); the first visit goes through the drive's terms dialog.
#include <QWidget>

class HelpSdk;

class CloudPage : public QWidget
{
    Q_OBJECT

public:
    // Registers a HelpSdk in the locator (an existing one is used).
    explicit CloudPage(QWidget *parent = nullptr);

    // The Baidu card's button: the drive page at once once its terms were agreed to.
    void openBaidu();

private:
    HelpSdk *m_help;
};
