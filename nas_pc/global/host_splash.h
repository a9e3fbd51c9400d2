#pragma once

#include <QWidget>

// The host program's splash over the whole window while the application
// starts: the product logo on white. It answers "hideSplash" on the "splash"
// channel by going away.
class HostSplash : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kChannel = "splash";
    static constexpr auto kHideMethod = "hideSplash";

    explicit HostSplash(QWidget *window);
    ~HostSplash() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
