/*
 * Restores the window's last geometry before it is first shown, then keeps the stored record
 * current. The constructor reads the INI file, falls back to a centred first geometry, and
 * installs itself as the window's event filter. From then on moves, resizes and state changes lead
 * to a delayed write, while closing and quitting write at once.
 */
#include "nas_pc/app/window_placement.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <optional>

namespace {

const QString kNormalGeometryKey = QStringLiteral("normalGeometry");
const QString kMaximisedKey = QStringLiteral("maximised");

// How much of the top edge, where the title bar is grabbed, must lie on a screen.
constexpr int kGrabbableWidth = 100;

// The remembered geometry while enough of its top edge is still on a screen
// (screens come and go between runs); no larger than that screen's available area.
std::optional<QRect> rememberedGeometry(const QVariant &value, QSize minimum)
{
    QRect geometry = value.toRect();
    if (!geometry.isValid())
        return std::nullopt;
    const QRect topEdge(geometry.topLeft(), QSize(geometry.width(), 1));
    const QScreen *screen = nullptr;
    int onScreen = 0;
    for (const QScreen *candidate : QGuiApplication::screens()) {
        const int width = candidate->availableGeometry().intersected(topEdge).width();
        if (width > onScreen) {
            screen = candidate;
            onScreen = width;
        }
    }
    // With a 1280 wide window on a single 1920 wide screen, x = 1800 leaves 120 pixels and is
    // kept, while x = 1850 leaves 70 and is dropped.
    if (!screen || onScreen < std::min(kGrabbableWidth, geometry.width()))
        return std::nullopt;
    // The minimum is applied last, so it wins over a screen that is smaller.
    geometry.setSize(geometry.size().boundedTo(screen->availableGeometry().size()).expandedTo(minimum));
    return geometry;
}

} // namespace

QRect firstWindowGeometry(const QRect &available, QSize minimum)
{
    // An available area of 1366 × 728 with a minimum of 1080 × 720 gives 1280 × 728, offset by 43
    // horizontally and 0 vertically.
    const QSize size = WindowPlacement::kFirstSize.boundedTo(available.size()).expandedTo(minimum);
    const int x = available.x() + std::max(0, (available.width() - size.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - size.height()) / 2);
    return QRect(QPoint(x, y), size);
}

WindowPlacement::WindowPlacement(QWidget *window, const QString &file)
    : QObject(window)
    , m_window(window)
    , m_file(file)
{
    const QSettings settings(m_file, QSettings::IniFormat);
    const QSize minimum = window->minimumSize();
    const std::optional<QRect> remembered = rememberedGeometry(settings.value(kNormalGeometryKey), minimum);
    window->setGeometry(remembered.value_or(firstWindowGeometry(window->screen()->availableGeometry(), minimum)));
    // A dropped geometry drops the maximised flag with it.
    m_maximiseWhenShown = remembered && settings.value(kMaximisedKey).toBool();
    window->installEventFilter(this);
    // The session's end quits without closing the window first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowPlacement::save);
}

QString WindowPlacement::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/window.ini");
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // Waits for the show event because initialWindowManager() clears the window state just before
    // show(). The flag is reset first, so a later show leaves the state alone.
    if (watched == m_window && event->type() == QEvent::Show && m_maximiseWhenShown) {
        m_maximiseWhenShown = false;
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    } else if (watched == m_window && event->type() == QEvent::Close) {
        save();
    } else if (watched == m_window && m_window->isVisible()
               && (event->type() == QEvent::Move || event->type() == QEvent::Resize
                   || event->type() == QEvent::WindowStateChange)) {
        saveSoon();
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::saveSoon()
{
    // Earlier timers are not cancelled but find a newer number and do nothing: changes at 0, 400
    // and 900 ms fire at 1000, 1400 and 1900 ms, and only the last writes.
    const quint64 change = ++m_changes;
    Clock::current()->singleShot(kSaveDelay, this, [this, change] {
        if (change == m_changes)
            save();
    });
}

void WindowPlacement::save() const
{
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(kNormalGeometryKey, m_window->normalGeometry());
    settings.setValue(kMaximisedKey, m_window->isMaximized());
    // Forces the write now, so that status() below can report its failure.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        Log::e(QStringLiteral("Window size and position not kept, cannot write ") + m_file);
}
