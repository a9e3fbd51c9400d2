#include "nas_core/theme/viewport_style_release.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace {

// A hidden widget with a style sheet of its own: the style connects its
// `destroyed` to the cache's clean-up, and this widget alone. Sending that
// signal with a viewport that goes lets the cache drop the viewport's entries.
class CacheReleaser : public QWidget
{
public:
    CacheReleaser()
    {
        setObjectName(QStringLiteral("viewportStyleRelease"));
        setStyleSheet(QStringLiteral("#viewportStyleRelease{}"));
        ensurePolished();
    }

    // Another listener would hear of a widget that has not gone: then the
    // releaser is not used.
    bool onlyTheCacheListens() const { return receivers(SIGNAL(destroyed(QObject *))) == 1; }

    void release(QObject *viewport) { emit destroyed(viewport); }
};

class ViewportWatcher : public QObject
{
public:
    ViewportWatcher(QApplication &app, CacheReleaser *releaser)
        : QObject(&app)
        , m_releaser(releaser)
    {
        setObjectName(QStringLiteral("viewportWatcher"));
        app.installEventFilter(this);
    }

    ~ViewportWatcher() override { delete m_releaser; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish || !m_releaser)
            return false;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(watched)) {
            connect(area->viewport(), &QObject::destroyed, m_releaser.data(), &CacheReleaser::release,
                    Qt::UniqueConnection);
        }
        return false;
    }

private:
    QPointer<CacheReleaser> m_releaser;
};

} // namespace

void ViewportStyleRelease::install(QApplication &app)
{
    const bool watching = app.findChild<ViewportWatcher *>(QStringLiteral("viewportWatcher"), Qt::FindDirectChildrenOnly);
    if (watching)
        return;
    auto *releaser = new CacheReleaser;
    if (!releaser->onlyTheCacheListens()) {
        delete releaser;
        return;
    }
    new ViewportWatcher(app, releaser);
}
