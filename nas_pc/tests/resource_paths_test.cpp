// The pictures of every package go into one resource tree: two resource files
// that name one path would let Qt serve whichever registered first, so that
// one page drew another page's picture (a white glyph on a light row).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The resource paths that `qrc` registers.
QStringList registeredPaths(const QString &qrc)
{
    QFile file(qrc);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << qrc.toStdString();
        return {};
    }
    QStringList paths;
    QString prefix;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"qresource") {
            prefix = xml.attributes().value(u"prefix"_s).toString();
        } else if (xml.name() == u"file") {
            const QString alias = xml.attributes().value(u"alias"_s).toString();
            const QString name = xml.readElementText();
            paths.append(QDir::cleanPath(u"/"_s + prefix + u'/' + (alias.isEmpty() ? name : alias)));
        }
    }
    EXPECT_FALSE(xml.hasError()) << qrc.toStdString() << ": " << xml.errorString().toStdString();
    return paths;
}

TEST(ResourcePaths, EachPathComesFromOneResourceFile)
{
    const QDir source(QStringLiteral(NAS_SOURCE_DIR));
    QMap<QString, QStringList> filesOf;
    QDirIterator found(source.path(), {u"*.qrc"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString qrc = source.relativeFilePath(found.next());
        // Build folders hold generated copies.
        if (qrc.startsWith(u"build") || qrc.startsWith(u'.'))
            continue;
        for (const QString &path : registeredPaths(source.filePath(qrc)))
            filesOf[path].append(qrc);
    }
    EXPECT_GT(filesOf.size(), 100);
    for (auto it = filesOf.cbegin(); it != filesOf.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " in " << it.value().join(u", "_s).toStdString();
}

} // namespace
