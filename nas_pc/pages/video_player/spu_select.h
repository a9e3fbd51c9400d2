#pragma once

// The subtitle-file picker of the player: a black rounded panel over the
// middle three fifths of the page that browses the device's folders from the
// playing file's folder, lists folders and .srt/.vtt files, and adds the chosen
// file to the playing video as a subtitle track.
#include "nas_sdk/struct/file_item.h"

#include <QFrame>

#include <optional>

class PlayerKitState;
class QLabel;
class QListWidget;
class QWidget;

// The folder the picker opens first: that of the playing file, else the root.
QString spuStartFolder(const std::optional<QString> &playingPath);
// `folder` one level up; the root stays the root.
QString spuParentFolder(const QString &folder);
// The folder `name` inside `folder`.
QString spuChildFolder(const QString &folder, const QString &name);
// Folders and subtitle files, whatever the case of the extension.
bool isSpuSelectEntry(const SdkFileItem &item);

class SpuSelect : public QFrame
{
    Q_OBJECT

public:
    SpuSelect(PlayerKitState &state, QWidget *page);

    QString path() const { return m_path; }
    QListWidget *list() const { return m_list; }
    QWidget *backRow() const { return m_backRow; }
    // Goes one folder up.
    void back();

private:
    void getFileList();
    void showEntries(const QList<SdkFileItem> &entries);
    void choose(int row);
    void place();
    bool eventFilter(QObject *watched, QEvent *event) override;

    PlayerKitState &m_state;
    QString m_path;
    QList<SdkFileItem> m_entries;
    QWidget *m_backRow;
    QLabel *m_pathLabel;
    QListWidget *m_list;
};

SpuSelect *showSpuSelect(PlayerKitState &state, QWidget *page);
