#pragma once

// The shares page: the folders that the device's users share, and inside a
// share its folders and files, read only. Own folders are added with the
// add-share dialog. Each page walks the shares with a controller of its own:
// a second main page shares the locator's controllers, and would move this
// page's place with its own.
#include <QWidget>

class ListStates;
class MyButton;
class RefreshList;
class ShareCellActions;
class ShareGrid;
class ShareSdk;
class ShareViewModel;
class QStackedLayout;

class Share : public QWidget
{
    Q_OBJECT

public:
    explicit Share(QWidget *parent = nullptr);
    ~Share() override;

    ShareSdk &sdk() const { return *m_sdk; }
    ShareViewModel &shares() const { return *m_shares; }
    ShareCellActions &actions() const { return *m_actions; }
    ShareGrid *shareGrid() const { return m_shareGrid; }
    ShareGrid *folderGrid() const { return m_folderGrid; }
    ListStates *states() const { return m_states; }
    MyButton *addButton() const { return m_add; }

    // The first refresh, once; the page refreshes when it is first shown.
    void refreshOnce();
    // Opens the add-share dialog; a success toasts and reloads the shares.
    void openAddShare();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showState();
    QWidget *newFolderBody();

    ShareSdk *m_sdk;
    ShareViewModel *m_shares;
    ShareCellActions *m_actions;
    MyButton *m_add;
    ShareGrid *m_shareGrid;
    ShareGrid *m_folderGrid;
    ListStates *m_states;
    QStackedLayout *m_modes;
    bool m_refreshed = false;
};
