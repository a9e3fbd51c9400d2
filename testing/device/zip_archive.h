#pragma once

// Zip archives of stored (uncompressed) entries: the fake device unpacks what
// the demo and the tests pack, and refuses anything else.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace fixture {

struct ZipEntry
{
    QString name; // relative, "/"-separated; a folder ends in "/"
    QByteArray content;
};

QByteArray writeZip(const QList<ZipEntry> &entries);
// The entries in archive order; nothing when the bytes are not a zip of
// stored entries with matching checksums, or a name leaves the archive's folder.
std::optional<QList<ZipEntry>> readZip(const QByteArray &archive);

} // namespace fixture
