#pragma once

// The terms dialog's state: the agreement box of each drive, mirrored in the
// preferences "isBaiduCheck" and "isMobileCheck", and the first opening that
// pre-ticks a drive's box ("isBaiduFirst", "isMobileFirst").
#include "nas_core/observable/observable.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class HelpSdk : public QObject
{
    Q_OBJECT

public:
    explicit HelpSdk(QObject *parent = nullptr);

    Observable<bool> baiduCheck{false};
    Observable<bool> mobileCheck{false};
    // What "isBaiduFirst" and "isMobileFirst" held when the dialog opened.
    bool isBaiduFirstShown = false;
    bool isMobileFirstShown = false;

    // The dialog opens: reads the flags; the first opening ever pre-ticks
    // and stores the Baidu box, a later one the China Mobile box once.
    QCoro::Task<> dialogOpened();
    // The box of drive `baidu` (else China Mobile) was changed; stored at once.
    QCoro::Task<> setChecked(bool baidu, bool checked);
    bool isChecked(bool baidu) const { return baidu ? baiduCheck.value() : mobileCheck.value(); }
};
