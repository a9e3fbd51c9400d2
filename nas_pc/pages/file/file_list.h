#pragma once

// One folder of the file page: its list state, shown as table, grid or
// empty view, with a spinner while the first page loads and the error with
// a retry when it failed; it reloads on file and USB events.
#include "nas_core/notification/eventbus.h"
#include "nas_pc/pages/file/file_navigator.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class BusEvent;
class FileSdk;
class FileState;
class QLabel;
class QStackedLayout;

class FileList : public QWidget
{
    Q_OBJECT

public:
    FileList(FileSdk &fileSdk, QString path, FolderRouteArgs args, QWidget *parent = nullptr);
    ~FileList() override;

    const QString &path() const { return m_path; }
    FileState &state() const { return *m_state; }
    // The widget that shows the folder now (spinner, error, table, grid or empty view).
    QWidget *shown() const;
    bool isLoading() const { return m_loading; }

    // How a folder view answers an event of the bus.
    void onEvent(const BusEvent &event);

private:
    QCoro::Task<> loadFirstPage();
    QCoro::Task<> reload(bool clearImages);
    void onUsbChanged(const QString &data);
    // Asks the device which drives are still there, then closes what showed
    // the one that left and brings this page out of it.
    QCoro::Task<> leaveRemovedDrive();
    // Whether the folder is on a USB drive, as far as it knows.
    bool listsUsb() const;
    bool listingFailed() const;
    void showContent();
    void showFailure();

    FileSdk &m_fileSdk;
    QString m_path;
    std::shared_ptr<FileState> m_keep;
    QPointer<FileState> m_state;
    QStackedLayout *m_stack;
    QWidget *m_spinner;
    QWidget *m_error;
    QLabel *m_errorText;
    QPointer<QWidget> m_content;
    bool m_loading = false;
    int m_eventNum = 0;
    std::vector<EventSubscription> m_subscriptions;
};
