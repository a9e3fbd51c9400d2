#pragma once

// The sync page's create button and its popup: a new sync folder from a
// device folder, or joining one with a key.
#include "nas_core/widget/my_button.h"

#include <QFrame>

class CreateSyncButton : public MyButton
{
    Q_OBJECT

public:
    static inline const QString kPopupTag = QStringLiteral("createSync");

    explicit CreateSyncButton(QWidget *parent = nullptr);
    void showPopup();
};

class DialogCreateSyncWidget : public QFrame
{
    Q_OBJECT

public:
    explicit DialogCreateSyncWidget(QWidget *parent = nullptr);
};
