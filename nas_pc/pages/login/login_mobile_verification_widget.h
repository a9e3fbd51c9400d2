#pragma once

#include "nas_core/observable/observable.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class LoginSdk;
class MyButton;
class MyTextField;
class QLabel;
class QStackedWidget;

// The verification steps.
enum class WidgetType { FIRST, SECOND, THIRD };

// The new-device verification that replaces the sign-in panel when a device
// asks for it: an explanation, the device's SMS code, then the main page.
class LoginMobileVerificationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LoginMobileVerificationWidget(LoginSdk &loginSdk, QWidget *parent = nullptr);

    Observable<bool> step2Reached{false};
    Observable<bool> step3Reached{false};
    Observable<WidgetType> step{WidgetType::FIRST};

    MyTextField *codeField() const { return m_code; }
    MyButton *startButton() const { return m_start; }
    MyButton *cancelButton() const { return m_cancel; }
    MyButton *okButton() const { return m_ok; }
    MyButton *loginNowButton() const { return m_loginNow; }

private:
    QWidget *newStepIndicator();
    QWidget *newFirstStep();
    QWidget *newSecondStep();
    QWidget *newThirdStep();
    QCoro::Task<bool> requestCode();
    QCoro::Task<> confirmCode(QString code);

    LoginSdk &m_loginSdk;
    QStackedWidget *m_steps;
    MyTextField *m_code = nullptr;
    MyButton *m_start = nullptr;
    MyButton *m_cancel = nullptr;
    MyButton *m_ok = nullptr;
    MyButton *m_loginNow = nullptr;
};
