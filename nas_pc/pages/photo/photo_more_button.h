#pragma once

// The More menu of the selection row: delete or copy the selected entries,
// or show the details of the one selected entry.
#include "nas_core/utils/file_action.h"
#include "nas_pc/pages/photo/photo_action_button.h"
#include "nas_sdk/struct/photo.h"

#include <QList>
#include <qcoro/qcorotask.h>

class RemoteRepository;

class PhotoMoreButton : public PhotoActionButton
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("moreDialog");

    explicit PhotoMoreButton(RemoteRepository &repository, QWidget *parent = nullptr);

    // The menu's entries for a selection of `count`.
    static std::vector<FileActionType> menuActions(qsizetype count);
    void openMenu();
    // Runs one entry of the menu; delete and copy end in leaving the selection mode.
    QCoro::Task<> run(FileActionType type, QList<SdkPhotoRemote> selection);

private:
    RemoteRepository &m_repository;
    // The entries the last chosen action works on.
    QList<SdkPhotoRemote> m_selectList;
};
