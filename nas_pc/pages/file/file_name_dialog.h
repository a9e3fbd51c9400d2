#pragma once

#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"

#include <QFrame>
#include <qcoro/qcorotask.h>

class QLabel;

// The form of the dialogs that name a device entry: a title with a close
// icon, one name field of at most 70 characters, cancel and OK at the right.
// Return presses OK, Escape and cancel close the newest dialog.
class FileNameDialog : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 70;

    struct Look
    {
        int closeIconSize = 22;
        MyButton::Style cancelStyle;
        std::vector<MyTextField::InputFormatter> inputFormatters;
    };

    MyTextField *field() const { return m_field; }
    MyButton *okButton() const { return m_ok; }
    MyButton *cancelButton() const { return m_cancel; }

    // What OK runs; a second press while it runs does nothing.
    QCoro::Task<> submit();

protected:
    FileNameDialog(const QString &objectName, Look look, QWidget *parent);

    // A name the dialog can send: not empty (else `emptyMessage` is toasted)
    // and without a character that file names may not hold.
    static bool isAcceptedName(const QString &name, const QString &emptyMessage);
    virtual QCoro::Task<> submitName() = 0;

    QLabel *m_title;
    MyTextField *m_field;
    MyButton *m_cancel;
    MyButton *m_ok;

private:
    bool m_submitting = false;
};
