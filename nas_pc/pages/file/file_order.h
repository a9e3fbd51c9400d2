#pragma once

// The sort button of the breadcrumb row and its popup: three sort keys and
// the two directions of every folder of the page.
#include "nas_core/observable/observable.h"

#include <QPushButton>

class FileSdk;
class LoadAssetImage;

// One option of a selector: a value of any type.
template<class T>
struct FilterItem
{
    T value;
};

class FileOrder : public QPushButton
{
    Q_OBJECT

public:
    explicit FileOrder(FileSdk &fileSdk, QWidget *parent = nullptr);

    static inline const QString kTag = QStringLiteral("FileFilter");
    const Observable<bool> &isOpen() const { return m_open; }
    void openPopup();

private:
    FileSdk &m_fileSdk;
    Observable<bool> m_open{false};
    LoadAssetImage *m_arrow;
};
