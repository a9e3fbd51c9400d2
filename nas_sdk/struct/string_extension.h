#pragma once

// URLs through which image views and the player load the device's pictures,
// thumbnails, files, subtitles, posters and streams directly. They bypass the
// HTTP client, so each carries the session itself (sid and nas of the session
// state, percent-encoded; empty texts when nobody is signed in). Main thread only.
//
// `path` is a file's absolute path on the device ("/photos/a.jpg"); `uname` the
// user name of its owner. The device path is percent-encoded segment by segment.
#include <QString>
#include <QUrl>

class UserRepository;

namespace Thumbnail {

// The session state whose sid and sn the URLs carry; registered once at start-up.
void setUserRepository(const UserRepository *repository);

// path + "?sid=…&nas=…": a device path with the session, no server.
QString generate(const QString &path);
QString thumbnail(const QString &path, const QString &uname);
QString thumbnailHigh(const QString &path, const QString &uname);
QString normal(const QString &path, const QString &uname);
QString origin(const QString &path, const QString &uname);
QString srt(const QString &path, const QString &uname);
// A poster-wall image path as the device gives it (no user name).
QString movieWallPosterUrl(const QString &path);
// query: the play item's query, starting with "?" ("?caps=demax&ffmode=3").
QString playUrl(const QString &path, const QString &query, const QString &uname);
// The untranscoded stream of an audio file, with the session only.
QString musicUrl(const QString &path, const QString &uname);

// The current server's origin + a user's profile photo path + "?sid=…".
QString userLogo(const QString &profilePhoto, const QString &sid);

// The origin of a server URI: scheme, host and the port unless it is the scheme's default.
QString serverOrigin(const QUrl &uri);

} // namespace Thumbnail
