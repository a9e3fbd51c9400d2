#pragma once

// The aria2 page's link dialog: a card with a field of several lines. Confirm
// sends the text and closes when it was taken; a refusal keeps the dialog and
// the text, with the reason under the field.
#include <QFrame>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class FieldError;
class QPlainTextEdit;
class MyButton;

class Aria2TorrentInputDialog : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("aria2TorrentInput");

    // Sends the text; the refusal's reason, or nothing when it was taken.
    using Send = std::function<QCoro::Task<std::optional<QString>>(QString)>;

    explicit Aria2TorrentInputDialog(Send send, QWidget *parent = nullptr);

    // Shows the dialog on the application window's host.
    static void show(Send send);

    QPlainTextEdit *field() const { return m_field; }
    MyButton *confirmButton() const { return m_confirm; }
    FieldError *error() const { return m_error; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> confirm();

    Send m_send;
    QPlainTextEdit *m_field;
    FieldError *m_error;
    MyButton *m_confirm;
};
