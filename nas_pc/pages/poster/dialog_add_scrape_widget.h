#pragma once

// The add-folder dialog: a browser over the device's folders that starts the
// scrape of the chosen one. The folder on show is the controller's
// currentPath, back at the top "/" whenever the dialog is not open. Its
// close icon closes it with true (the source chooser then opens again);
// Cancel and a finished scrape request close it without a result. Escape or
// a click beside it goes one folder up, and closes it at the top.
#include "nas_core/observable/observable.h"
#include "nas_pc/pages/poster/poster_dialog_panel.h"
#include "nas_sdk/struct/file_item.h"

#include <QFuture>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class DialogFileItemWidget;
class ElidedLabel;
class PosterWallSdk;
class QAbstractButton;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class DialogAddScrapeWidget : public PosterDialogPanel
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("addScrapeFolder");
    static constexpr qint64 kListedEntries = 200;

    // `callback` runs once a folder was added.
    explicit DialogAddScrapeWidget(std::function<void()> callback, QWidget *parent = nullptr);
    ~DialogAddScrapeWidget() override;

    // Shows a new dialog on `host`.
    static QFuture<DialogResult> show(DialogHost &host, std::function<void()> callback);

    QCoro::Task<> getFileList();
    void goBack();
    QCoro::Task<> addScrape();
    // Escape or a click beside the dialog: true when it may close.
    bool allowDismiss();

    // What the bottom line shows.
    QString pathText() const;
    std::vector<DialogFileItemWidget *> items() const;
    QAbstractButton *backArrow() const { return m_back; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    // 0 listing, 1 folders, 2 no subfolders.
    int shownState() const;

    std::vector<SdkFileItem> fileList;
    Observable<bool> isListing{false};

private:
    void showPath();
    void showFolders();
    void closeWithoutResult();

    PosterWallSdk &m_sdk;
    // The controller may leave with its route while the dialog still shows.
    QPointer<PosterWallSdk> m_sdkAlive;
    std::function<void()> m_callback;
    QAbstractButton *m_back;
    QStackedWidget *m_state;
    QVBoxLayout *m_folders;
    QPushButton *m_confirm;
    QPushButton *m_cancel;
    ElidedLabel *m_path;
};
