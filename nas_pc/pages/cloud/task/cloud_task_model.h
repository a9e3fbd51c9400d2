#pragma once

// The rows of the cloud task table over the controller's task list: name
// with the progress text, sizes, status (a bar and the speed, or the finish
// time on the finished tab) and the operation cell drawn by the page.
#include "nas_pc/pages/cloud/cloud_sdk.h"

#include <QAbstractTableModel>
#include <QPointer>

class CloudTaskModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { nameColumn, sizeColumn, statusColumn, operationColumn, columnCount_ };
    enum Role { progressRole = Qt::UserRole + 1 };

    explicit CloudTaskModel(CloudSdk *sdk, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // cur_size × 100 / size, the remainder dropped; 0 for an empty size.
    static int progressOf(const SdkPanTaskList &task);
    // The text after the last "/" of the target path.
    static QString titleOf(const SdkPanTaskList &task);

private:
    QPointer<CloudSdk> m_sdk;
};
