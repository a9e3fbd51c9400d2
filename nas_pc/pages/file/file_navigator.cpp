/*
 * Keeps a vector of folder entries in step with the pages of a QStackedWidget, the last entry
 * being the folder shown. Navigation ends in showTop(), which builds the page if it is missing,
 * makes it current and emits its path. removeTop() drops an entry together with its page and emits
 * nothing, so callers follow it with showTop().
 */
#include "nas_pc/pages/file/file_navigator.h"

#include <algorithm>

// Repeated and trailing slashes add no entry: "/a//b/" gives "/", "/a", "/a/b", and an empty path
// gives "/" alone.
QStringList folderStack(const QString &path)
{
    QStringList stack{QStringLiteral("/")};
    QString prefix;
    for (const QString &piece : path.split(u'/', Qt::SkipEmptyParts)) {
        prefix += u'/' + piece;
        stack.append(prefix);
    }
    return stack;
}

FileNavigator::FileNavigator(Builder builder, QWidget *parent)
    : QStackedWidget(parent)
    , m_builder(std::move(builder))
{
    setObjectName(QStringLiteral("fileNavigator"));
}

FileNavigator *FileNavigator::of(const QWidget *widget)
{
    for (QWidget *ancestor = widget ? widget->parentWidget() : nullptr; ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *navigator = qobject_cast<FileNavigator *>(ancestor))
            return navigator;
    }
    return nullptr;
}

void FileNavigator::openInitial(const QString &path)
{
    while (!m_entries.empty())
        removeTop();
    // Every folder of the stack gets its view now, as if walked into: the
    // root's view, under the others, hears a drive being unplugged.
    for (const QString &folder : folderStack(path)) {
        m_entries.push_back({folder, {}, nullptr});
        build(m_entries.back());
    }
    showTop();
}

void FileNavigator::push(const QString &path, FolderRouteArgs args)
{
    if (path.isEmpty())
        return;
    m_entries.push_back({path, args, nullptr});
    showTop();
}

bool FileNavigator::pop()
{
    if (m_entries.size() <= 1)
        return false;
    removeTop();
    showTop();
    return true;
}

void FileNavigator::popUntilPath(const QString &path)
{
    // The signal comes once however many folders go, and not at all when `path` is already on top.
    // A path that is not on the stack pops down to the first entry.
    bool popped = false;
    while (m_entries.size() > 1 && m_entries.back().path != path) {
        removeTop();
        popped = true;
    }
    if (popped)
        showTop();
}

QString FileNavigator::currentPath() const
{
    return m_entries.empty() ? QString() : m_entries.back().path;
}

QStringList FileNavigator::paths() const
{
    QStringList paths;
    for (const Entry &entry : m_entries)
        paths.append(entry.path);
    return paths;
}

QWidget *FileNavigator::view(const QString &path) const
{
    // Searches from the top down, since push() may put the same folder on the stack twice.
    const auto found = std::find_if(m_entries.rbegin(), m_entries.rend(), [&path](const Entry &entry) { return entry.path == path; });
    return found == m_entries.rend() ? nullptr : found->page;
}

void FileNavigator::showTop()
{
    // Needs at least one entry, as back() of an empty vector is undefined.
    Entry &top = m_entries.back();
    build(top);
    setCurrentWidget(top.page);
    emit currentPathChanged(top.path);
}

void FileNavigator::build(Entry &entry)
{
    if (entry.page)
        return;
    entry.page = m_builder(entry.path, entry.args);
    addWidget(entry.page);
}

void FileNavigator::removeTop()
{
    if (QWidget *page = m_entries.back().page) {
        removeWidget(page);
        // removeWidget() does not delete the page. The pop may have been started by a handler of
        // this very page, so the deletion waits for the event loop.
        page->deleteLater();
    }
    m_entries.pop_back();
}
