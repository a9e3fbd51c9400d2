#pragma once

// The cloud folder picker: a dialog with its own stack of folder levels,
// the top of the drive first. Tapping a folder opens its level over the
// current one; the back arrow goes down one level, or closes the picker
// from the first one.
#include <QWidget>

class PosterMobileCloudChildWidget;
class PosterMobileCloudSdk;
class QStackedWidget;

class PosterMobileCloudPage : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("posterMobileCloud");

    // Takes the registered cloud-source controller (registering one when
    // there is none) and forgets the folder picked before. `path` is the
    // first level's folder ("/" the top of the drive).
    explicit PosterMobileCloudPage(const QString &path = QStringLiteral("/"), QWidget *parent = nullptr);

    // Opens the level of folder `fsId` over the current one.
    void push(const QString &fsId);
    // Goes down one level; false at the first one.
    bool pop();
    int depth() const;
    PosterMobileCloudChildWidget *currentLevel() const;

signals:
    // Close the picker (the back arrow of the first level).
    void closeRequested();
    // A folder was added as a source: the picker and the dialog under it go.
    void sourceAdded();

private:
    PosterMobileCloudSdk &m_sdk;
    QStackedWidget *m_levels;
};

// Shows the picker as a dialog of the window's dialog host; null without one.
PosterMobileCloudPage *openPosterMobileCloudPage(const QString &path = QStringLiteral("/"));
