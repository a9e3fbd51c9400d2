#pragma once

// The "Add cloud storage" dialog: one entry that adds a China Mobile 139
// folder as a scrape source. With the drive authorised on the device it
// opens the cloud folder picker; otherwise it sends the user to the drive's
// login in the browser. While the dialog is shown it listens for the
// browser's return through the application's URL scheme and then binds the
// drive and opens the picker.
#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/poster/poster_dialog_panel.h"

#include <QFuture>
#include <QPointer>
#include <QUrl>
#include <qcoro/qcorotask.h>

class PosterMobileCloudSdk;
class ProtocolHandler;

class PosterAddStorageCloud : public PosterDialogPanel
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("posterAddStorageCloud");

    // Takes the registered cloud-source controller, starts reading the
    // drive's account, forgets the opened folders and listens to `handler`.
    PosterAddStorageCloud(PosterMobileCloudSdk &sdk, ProtocolHandler *handler, QWidget *parent = nullptr);

    // The entry: the picker when authorised, else the browser login.
    QCoro::Task<> addChinaMobileStorage();
    // The browser came back; the URL itself carries nothing used here.
    void onProtocolUrlReceived(const QUrl &url);

protected:
    // The dialog closed: the URL listener goes with it.
    void hideEvent(QHideEvent *event) override;

private:
    void openPicker();

    QPointer<PosterMobileCloudSdk> m_sdk;
    QMetaObject::Connection m_urlListener;
};

// Shows the dialog over the window (registering the cloud-source controller
// when no page did); completes with true when its close icon closed it.
QFuture<DialogResult> openPosterAddStorageCloud();
