#pragma once

// "Share Files" followed by the folders entered inside a share, each a link
// back to itself.
#include <QWidget>

#include <functional>

class QHBoxLayout;
class ShareSdk;

class ShareBreadcrumb : public QWidget
{
    Q_OBJECT

public:
    // `onRoot` runs for the first element, `onCrumb` with the index of a folder's.
    ShareBreadcrumb(ShareSdk &sdk, std::function<void()> onRoot, std::function<void(int)> onCrumb,
                    QWidget *parent = nullptr);

private:
    void rebuild();

    ShareSdk &m_sdk;
    std::function<void()> m_onRoot;
    std::function<void(int)> m_onCrumb;
    QHBoxLayout *m_row;
};
