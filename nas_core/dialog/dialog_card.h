#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

// The white rounded card of the kit's dialogs, with a vertical layout.
class DialogCard : public QFrame
{
    Q_OBJECT

public:
    explicit DialogCard(int width, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }

    // A plain-text label of the card's title or body style.
    QLabel *addTitle(const QString &text, Qt::Alignment alignment = Qt::AlignLeft);
    QLabel *addText(const QString &text, Qt::Alignment alignment = Qt::AlignLeft);

private:
    QVBoxLayout *m_column;
};

// A plain-text label (never rich text, whatever the text holds).
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr);

// The dialogs' close icon "login/icon_close_forgot_pwd" at the given size,
// tinted when `tint` is valid.
QToolButton *newCloseIcon(QWidget *parent, int size, std::function<void()> onTap, QColor tint = {});
