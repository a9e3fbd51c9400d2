#pragma once

#include "nas_sdk/struct/file_item.h"

#include <QStackedWidget>

class FileChildChooseViewPage;

// The folder chooser's navigator: a stack of levels named by their folder
// paths, the root "/" at the bottom. A row tap pushes the tapped folder's
// level; the breadcrumb pops back to a level.
class FileChooseListWidget : public QStackedWidget
{
    Q_OBJECT

public:
    explicit FileChooseListWidget(QWidget *parent = nullptr);

    // The level on top and its route name.
    FileChildChooseViewPage *top() const;
    QString topRouteName() const;

    void push(const SdkFileItem &folder);
    // Pops the levels above the one named `routeName`; nothing when no level
    // has that name.
    void popUntil(const QString &routeName);

signals:
    // The route on top changed (after a push or a pop).
    void topChanged(const QString &routeName);
    // A folder row of the top level was tapped.
    void folderTapped(const SdkFileItem &folder);

private:
    void pushLevel(const SdkFileItem &folder);
};
