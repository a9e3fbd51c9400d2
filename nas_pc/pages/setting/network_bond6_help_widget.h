#pragma once

#include <QFrame>

// What Bond6 mode is, in a dialog the help button opens.
class NetworkBond6HelpWidget : public QFrame
{
    Q_OBJECT

public:
    static constexpr auto kTag = "bond6Help";

    explicit NetworkBond6HelpWidget(QWidget *parent = nullptr);
    static void show(QWidget *context);
};
