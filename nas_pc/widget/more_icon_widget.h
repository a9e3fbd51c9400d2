#pragma once

#include <QToolButton>

// The account button at the foot of the side menu: opens the account menu
// over it ("mineMenu").
class MoreIconWidget : public QToolButton
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("mineMenu");

    explicit MoreIconWidget(QWidget *parent = nullptr);

private:
    void openAccountMenu();
};
