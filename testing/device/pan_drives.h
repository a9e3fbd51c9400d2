#pragma once

// The cloud drives behind the device's pan calls: a folder tree per drive,
// import tasks that progress on the device's clock, and the drives' login
// pages, served on loopback, that send the browser back to the client's
// URL scheme.
#include "testing/device/device_content.h"

#include <QString>

#include <chrono>

namespace fixture {

class FakeDevice;

// The entries of `dir` ("/" the root) of drive `panType`.
QList<Json> cloudFolder(const DeviceContent &content, const QString &panType, const QString &dir);

// A new import task of drive `panType`, running from `now`; when it ends, a
// folder (`isDir`) or a file of `size` bytes lands at `dstPath` in the space
// of `owner` (nowhere without one).
Json cloudTaskRecord(DeviceContent &content, const QString &panType, const QString &dstPath, qint64 size,
                     std::chrono::milliseconds now, const QString &owner = {}, bool isDir = false);

// Moves every running task on to `now` (a task copies a twentieth of its size
// a second, at most three run at once, and waiting ones start as others end);
// a task that ends places its entry in its owner's space.
void advanceCloudTasks(DeviceContent &content, std::chrono::milliseconds now);

// The path of a drive's login page on the device's own web server.
QString cloudLoginPath(const QString &panType);

// Where a drive's login page sends the browser: "quelbar://" + the drive's
// host, Baidu with an access token in the fragment.
QByteArray cloudLoginCallback(const QString &panType);

// Serves the login pages, which send the browser to their callback.
void registerCloudLoginPages(FakeDevice &device);

} // namespace fixture
