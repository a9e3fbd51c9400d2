#pragma once

#include "nas_core/observable/observable.h"

#include <QObject>
#include <QString>

// The state of one opening of the folder chooser: the folder being shown,
// which OK returns; "/" at every opening.
class FileChooseController : public QObject
{
public:
    using QObject::QObject;

    Observable<QString> currentPath{QStringLiteral("/")};
};
