#pragma once

#include "nas_core/observable/observable.h"
#include "nas_pc/pages/file/file_operation_options.h"
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/wx_msg.h"

#include <QList>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <memory>

// One saved message; the selection and the list compare messages by identity.
using WxMessage = std::shared_ptr<SdkWxMsgListItem>;

// The chat robot's messages, loaded 30 a page, and the selection the action
// bar works on. Reloads start again from the first page and keep the
// selection of the messages that are still there.
class WxRobotViewModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 30;
    enum class Footer { canLoad, loaded, noMore };
    enum class CheckState { empty, mixed, ticked };

    explicit WxRobotViewModel(QObject *parent = nullptr);

    Observable<QList<WxMessage>> data;
    Observable<QList<WxMessage>> selectedL;
    Observable<Footer> footer{Footer::canLoad};
    // The first refresh has ended.
    Observable<bool> loaded{false};
    int page() const { return m_page; }

    QCoro::Task<> loadData(int page);
    // The list's refresh: the first page, then the loaded flag.
    QCoro::Task<> refresh();
    QCoro::Task<> loadMore();

    bool isSelected(const WxMessage &message) const;
    void setSelected(const WxMessage &message, bool selected);
    CheckState checkState() const;
    // A click on the select-all box: an empty box selects everything loaded.
    void toggleAll();
    // Move and Copy only for messages that have a saved file.
    bool selectionHasOnlyFiles() const;

    // The messages' files into a device folder; the messages leave the robot's
    // list only when their files have left their place.
    // `options` name the target where the caller knows it (else the folder chooser asks).
    QCoro::Task<> moveMessages(QList<WxMessage> messages, FileMoveOptions options = {});
    QCoro::Task<> copyMessages(QList<WxMessage> messages);
    // Asks, then deletes; `announce` fires one refresh event per removed message.
    QCoro::Task<> deleteMessages(QList<WxMessage> messages, bool announce);

    // Opens a message by its kind: a picture in the viewer, a document
    // fetched into the download folder, a link in the browser.
    void open(const WxMessage &message);

Q_SIGNALS:
    // A message's look changed in place (its download state).
    void messageChanged(const WxMessage &message);
    // A text message asks for its full text.
    void textRequested(const WxMessage &message);

private:
    void removeFromList(const QList<WxMessage> &messages);
    void appendPage(const QList<SdkWxMsgListItem> &items);

    int m_page = 0;
    quint64 m_loadSequence = 0;
};

// Whether a message keeps a saved file (pictures, videos, emotions, files).
bool wxMessageHasFile(const SdkWxMsgListItem &message);
// The document test of the robot: exactly one of the document extensions, case-sensitive.
bool isWxDocument(const QString &extension);
// The message's file as a device entry, for the viewer and the music player.
SdkFileItem wxMessageAsFile(const SdkWxMsgListItem &message);
