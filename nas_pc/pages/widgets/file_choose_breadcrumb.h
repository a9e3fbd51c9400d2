#pragma once

#include <QLabel>

// The path of the folder chooser's top level as one line of links: the root
// directory, then every level's name. A long name may wrap at any character.
class FileChooseBreadcrumb : public QLabel
{
    Q_OBJECT

public:
    explicit FileChooseBreadcrumb(QWidget *parent = nullptr);

    // Shows the levels of `routeName` (a folder path; empty counts as "/").
    void setRouteName(const QString &routeName);
    const QString &routeName() const { return m_routeName; }

    // The paths of the levels of a folder path: /a/b gives /a and /a/b.
    static QStringList levelPaths(const QString &routeName);

signals:
    // A link was tapped: "/" for the root, else the level's path.
    void levelTapped(const QString &path);

private:
    void render();

    QString m_routeName;
};
