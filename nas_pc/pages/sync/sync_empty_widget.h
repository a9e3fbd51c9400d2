#pragma once

// The sync page without folders: the two ways of synchronising, each with
// its action, and the description of the function.
#include <QScrollArea>

class MyButton;

class SyncEmptyWidget : public QScrollArea
{
    Q_OBJECT

public:
    explicit SyncEmptyWidget(QWidget *parent = nullptr);

    MyButton *createNowButton() const { return m_createNow; }

private:
    MyButton *m_createNow;
};

// Opens the sync engine's download page in the system browser.
void openSyncDownloadPage();
// The home page of the sync engine's maker, shown in the empty state.
QString syncMakerHomePage();
