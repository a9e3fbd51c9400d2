#pragma once

// The browser-extension page ("/home/browserExtension"): the extension's
// offers with the Chrome and Edge store buttons and the offline install help.
#include <QWidget>

class BrowserExtensionPage : public QWidget
{
    Q_OBJECT

public:
    explicit BrowserExtensionPage(QWidget *parent = nullptr);
};
