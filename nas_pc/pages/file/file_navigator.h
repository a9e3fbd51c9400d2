#pragma once

// The file page's stack of folders: every entry is one device folder, named
// by its absolute path, so going back walks up the folders the user came
// through. Each folder of the stack has its view, shown or not.
#include <QStackedWidget>
#include <QStringList>

#include <functional>
#include <vector>

struct FolderRouteArgs
{
    bool isUsb = false;
    bool hasCorvelM3u8File = false;
};

class FileNavigator : public QStackedWidget
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(const QString &path, FolderRouteArgs args)>;

    explicit FileNavigator(Builder builder, QWidget *parent = nullptr);

    // The navigator that holds `widget`, or null.
    static FileNavigator *of(const QWidget *widget);

    // The stack "/", each ancestor of `path`, then `path` on top.
    void openInitial(const QString &path);
    void push(const QString &path, FolderRouteArgs args = {});
    // Removes the top folder unless it is the last one.
    bool pop();
    // Pops until the folder `path` is on top (or only one folder is left).
    void popUntilPath(const QString &path);

    QString currentPath() const;
    QStringList paths() const;
    // The view of the folder `path` nearest the top; null when it is not on the stack or not built.
    QWidget *view(const QString &path) const;

signals:
    // The folder on top changed (the folder observer of the page).
    void currentPathChanged(const QString &path);

private:
    struct Entry
    {
        QString path;
        FolderRouteArgs args;
        QWidget *page = nullptr;
    };

    void build(Entry &entry);
    void showTop();
    void removeTop();

    Builder m_builder;
    std::vector<Entry> m_entries;
};

// The folders of the initial stack of `path`: "/", then every ancestor, then `path`.
QStringList folderStack(const QString &path);
