#pragma once

// Creating a sync folder from a device folder, and joining one that another
// device shares with a pasted key.
#include <QFrame>
#include <QString>
#include <qcoro/qcorotask.h>

class MyButton;
class QPlainTextEdit;

// Picks a device folder and makes it a new sync folder with fresh keys.
QCoro::Task<> fileSyncSend();
// Checks `key` with the engine, picks the device folder that receives the
// shared folder and registers it.
QCoro::Task<> fileSyncReceive(QString key);

// The paste-key dialog: the key another device gave, checked before the folder is chosen.
class DialogPasteKeyWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("pasteKey");

    explicit DialogPasteKeyWidget(QWidget *parent = nullptr);
    static void show();

    QPlainTextEdit *field() const { return m_field; }
    MyButton *createButton() const { return m_create; }
    // Joins with the field's text as typed.
    QCoro::Task<> checkSecretKey();

private:
    // Create: the key is checked, then the folder chosen; a second press meanwhile is ignored.
    QCoro::Task<> create();

    QPlainTextEdit *m_field;
    MyButton *m_create;
};
