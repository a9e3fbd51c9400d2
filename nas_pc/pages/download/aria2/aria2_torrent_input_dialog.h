#pragma once

// The aria2 page's link dialog: a card with a field of several lines. Confirm
// hands the text to the callback and closes at once, without waiting for it.
#include <QFrame>

#include <functional>

class QPlainTextEdit;
class MyButton;

class Aria2TorrentInputDialog : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("aria2TorrentInput");

    explicit Aria2TorrentInputDialog(std::function<void(QString)> onConfirm, QWidget *parent = nullptr);

    // Shows the dialog on the application window's host.
    static void show(std::function<void(QString)> onConfirm);

    QPlainTextEdit *field() const { return m_field; }
    MyButton *confirmButton() const { return m_confirm; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *m_field;
    MyButton *m_confirm;
};
