#pragma once

// The add-share dialog: the user walks the own folders, ticks one and shares
// it with every user of the device. It works on the shares page's ShareSdk.
#include <QFrame>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>

class MyButton;
class QListView;
class QStackedLayout;
class QToolButton;
class ShareSdk;

class DialogAddShareWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("addShare");

    DialogAddShareWidget(ShareSdk &sdk, std::function<void()> onSuccess, QWidget *parent = nullptr);
    ~DialogAddShareWidget() override;

    // Opens the dialog over the application window on the shares page's `sdk`.
    static void show(ShareSdk &sdk, std::function<void()> onSuccess);

    // Lists the current folder, folders only.
    QCoro::Task<> loadFile();
    void enter(int row);
    void toggle(int row);
    void back();
    QCoro::Task<> submit();

    QListView *rows() const { return m_rows; }
    MyButton *okButton() const { return m_ok; }
    const QString &selectPath() const { return m_selectPath; }

private:
    void showBody();

    QPointer<ShareSdk> m_sdk;
    std::function<void()> m_onSuccess;
    QString m_selectPath;
    bool m_loading = false;
    QListView *m_rows;
    QStackedLayout *m_body;
    QToolButton *m_back;
    MyButton *m_ok;
};
