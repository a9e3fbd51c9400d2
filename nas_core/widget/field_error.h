#pragma once

#include <QLabel>

class QLineEdit;
class QPlainTextEdit;

// The red line under a field that says why its entry was refused. Hidden
// while there is nothing to say; editing the field again clears it.
class FieldError : public QLabel
{
    Q_OBJECT

public:
    explicit FieldError(QLineEdit *field, QWidget *parent = nullptr);
    explicit FieldError(QPlainTextEdit *field, QWidget *parent = nullptr);

    void showError(const QString &text);
    void clearError();

private:
    explicit FieldError(QWidget *parent);
};
