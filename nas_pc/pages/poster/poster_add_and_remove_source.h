#pragma once

// The source chooser of the scrape-sources page: "Add local Directory"
// closes it and opens the add-folder dialog (when that dialog is closed with
// its close icon the chooser opens again); the China Mobile entry closes it
// and opens the add-cloud-storage dialog.
#include "nas_pc/pages/poster/hover_tile.h"
#include "nas_pc/pages/poster/poster_dialog_panel.h"

#include <functional>

class PosterAddAndRemoveSource : public PosterDialogPanel
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("addAndRemoveSource");

    // `callback` runs once a folder was added.
    explicit PosterAddAndRemoveSource(std::function<void()> callback, QWidget *parent = nullptr);

    static QFuture<DialogResult> show(DialogHost &host, std::function<void()> callback);

    HoverTile *localDirEntry() const { return m_localDir; }
    HoverTile *cloudEntry() const { return m_cloud; }
    void openLocalDir();
    void openCloudStorage();

private:
    std::function<void()> m_callback;
    HoverTile *m_localDir;
    HoverTile *m_cloud;
};
