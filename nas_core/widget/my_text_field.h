#pragma once

#include "nas_sdk/struct/user_info.h"

#include <QColor>
#include <QFrame>
#include <QMargins>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class MyButton;
class QLineEdit;
class QToolButton;

// VCodeStatus: fetch once the code request was accepted, end once the
// countdown has run out; one definition, the SDK's.

enum class KeyboardType { text, number, phone };

// The kit's text field: a framed one-line input with a clear button, a
// visibility toggle for passwords and an optional verification-code button
// with a 30-second countdown (on the process clock).
class MyTextField : public QFrame
{
    Q_OBJECT

public:
    using InputFormatter = std::function<QString(const QString &)>;

    struct Options
    {
        std::optional<int> maxLength; // raised to at least 1
        KeyboardType keyboardType = KeyboardType::text;
        QString hintText;
        bool isPassword = false;
        qreal height = 40; // at least 16
        // Replace the filters of the keyboard kind when given.
        std::optional<std::vector<InputFormatter>> inputFormatters;
        std::function<QCoro::Task<bool>()> getVCode;
        std::function<void(VCodeStatus)> onVCodeStatus;
        QString keyName; // prefix of the object names of the clear and visibility buttons
        qreal hintFontSize = 14;
        QColor hintColor = QColor(0xFF999999);
        QColor textColor = QColor(0xFF2D2B2B);
        QColor borderColor = QColor::fromRgba(0x12000000);
        std::optional<QMargins> contentPadding;
    };

    static constexpr int kCountdownSeconds = 30;
    // Stands for each character of a hidden password.
    static constexpr QChar kObscuringCharacter{u'\u2022'};
    static constexpr qreal kFrameWidth = 0.8;

    explicit MyTextField(Options options, QWidget *parent = nullptr);
    ~MyTextField() override;

    QString text() const;
    void setText(const QString &text);
    void setHintText(const QString &hint);
    QLineEdit *input() const { return m_input; }

    bool hasText() const { return m_hasText; }
    bool showPassword() const { return m_showPassword; }
    bool canGetCode() const { return m_canGetCode; }
    int currentSecond() const { return m_currentSecond; }
    // A countdown is shown.
    bool counting() const { return !m_canGetCode && m_currentSecond >= 1; }

    // The colour the frame is painted in now.
    QColor frameColor() const { return m_frameColor; }
    QToolButton *clearButton() const { return m_clear; }
    QToolButton *visibilityToggle() const { return m_visibility; }
    MyButton *codeButton() const { return m_codeButton; }

    // The filters in use: the given ones, else digits only for the number
    // and phone keyboards, else none.
    std::vector<InputFormatter> inputFormatters() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintFrame(bool focused);
    void styleInput();
    void onTextChanged(const QString &text);
    void onTextEdited(const QString &text);
    void updateCodeButton();
    void stopCountdown();
    QCoro::Task<> requestCode();

    Options m_options;
    QLineEdit *m_input;
    QToolButton *m_clear;
    QToolButton *m_visibility = nullptr;
    MyButton *m_codeButton = nullptr;
    bool m_hasText = false;
    bool m_showPassword = false;
    bool m_canGetCode = true;
    int m_currentSecond = 0;
    QPointer<QObject> m_countdown;
    QColor m_frameColor;
};
