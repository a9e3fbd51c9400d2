/*
 * Covers the window with a white splash until a call on the splash channel removes it. The
 * constructor registers the channel's handler and watches the window's size; the destructor
 * unregisters the handler.
 */
#include "nas_pc/global/host_splash.h"

#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/global/method_channel.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

MethodChannel splashChannel()
{
    return MethodChannel(QString::fromLatin1(HostSplash::kChannel));
}

} // namespace

HostSplash::HostSplash(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("hostSplash"));
    // Without this attribute a QWidget subclass does not paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#hostSplash{background:white;}"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(new LoadAssetImage(QStringLiteral("menu/icon_pom_sek"), 96, 96, ImageFormat::png, {}, this), 0,
                      Qt::AlignCenter);
    setGeometry(window->rect());
    window->installEventFilter(this);
    raise();

    splashChannel().setMethodCallHandler([this](const QString &method, const QVariant &) -> QVariant {
        if (method != QLatin1String(kHideMethod))
            throw MissingPluginException("unknown splash method " + method.toStdString());
        hide();
        // Deferred because deleting at once would run the destructor, which replaces this very
        // handler while it is still executing.
        deleteLater();
        return {};
    });
}

HostSplash::~HostSplash()
{
    // The handler captures this, so it must not outlive the widget, also when the window goes
    // before the hide call.
    splashChannel().setMethodCallHandler({});
}

// Covers the window at every size.
bool HostSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget *>(watched)->rect());
    return QWidget::eventFilter(watched, event);
}
