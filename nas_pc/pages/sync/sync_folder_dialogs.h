#pragma once

// The two small dialogs of one sync folder: removing it from synchronisation,
// and showing its read-only key to share it.
#include "nas_sdk/struct/very_sync.h"

#include <QFrame>
#include <qcoro/qcorotask.h>

class MyButton;

class DialogRemoveSyncWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("removeSync");

    explicit DialogRemoveSyncWidget(SdkVerySyncListItem item, QWidget *parent = nullptr);
    static void show(const SdkVerySyncListItem &item);

    MyButton *confirmButton() const { return m_confirm; }
    // Removes the folder; the dialog closes either way.
    QCoro::Task<> confirm();

private:
    SdkVerySyncListItem m_item;
    MyButton *m_confirm;
};

class DialogSyncShareInfoWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("sharedInfo");

    explicit DialogSyncShareInfoWidget(const SdkVerySyncListItem &item, QWidget *parent = nullptr);
    static void show(const SdkVerySyncListItem &item);

    MyButton *copyButton() const { return m_copy; }

private:
    MyButton *m_copy;
};
