#include "nas_core/theme/app_theme.h"

#include "nas_core/theme/viewport_style_release.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>

#include <array>
#include <utility>

namespace {

bool g_systemDark = false;

// The light scheme: one colour per role, the disabled texts aside.
constexpr std::array<std::pair<QPalette::ColorRole, QRgb>, QPalette::NColorRoles - 1> kLightScheme{{
    {QPalette::Window, 0xFFF7F8FA},
    {QPalette::WindowText, 0xFF000000},
    {QPalette::Base, 0xFFFFFFFF},
    {QPalette::AlternateBase, 0xFFF5F6FA},
    {QPalette::Text, 0xFF2D2B2B},
    {QPalette::PlaceholderText, 0xFF999999},
    {QPalette::Button, 0xFFFFFFFF},
    {QPalette::ButtonText, 0xFF2B2929},
    {QPalette::BrightText, 0xFFFFFFFF},
    {QPalette::Light, 0xFFFFFFFF},
    {QPalette::Midlight, 0xFFF5F6FA},
    {QPalette::Mid, 0xFFDCDFE6},
    {QPalette::Dark, 0xFFC0C4CC},
    {QPalette::Shadow, 0xFF909399},
    {QPalette::Highlight, AppTheme::kPrimary},
    {QPalette::HighlightedText, 0xFFFFFFFF},
    {QPalette::Link, AppTheme::kPrimary},
    {QPalette::LinkVisited, AppTheme::kPrimary},
    {QPalette::ToolTipBase, 0xFF303133},
    {QPalette::ToolTipText, 0xFFFFFFFF},
}};
constexpr QRgb kDisabledText = 0xFFC7C6C6;

// Scroll bars drawn from the scheme, so that a handle shows on a white page
// too: a page's own sheet that paints its children white takes the bar out of
// the style's hands, and the style's handle is the white of a button. Arrows
// give their room to the handle; the bars keep Fusion's breadth.
constexpr const char *kScrollBarSheet =
    "QScrollBar:vertical{background:transparent;width:14px;margin:0;}"
    "QScrollBar:horizontal{background:transparent;height:14px;margin:0;}"
    "QScrollBar::handle{background:palette(dark);border-radius:4px;}"
    "QScrollBar::handle:hover,QScrollBar::handle:pressed{background:palette(shadow);}"
    "QScrollBar::handle:vertical{min-height:32px;margin:2px 3px;}"
    "QScrollBar::handle:horizontal{min-width:32px;margin:3px 2px;}"
    "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;border:none;background:none;}"
    "QScrollBar::add-page,QScrollBar::sub-page{background:none;}";

// A dark page's bars: its handle keeps no margin of the light bars', which
// would leave nothing of a slim handle.
constexpr const char *kDarkPageScrollBarSheet =
    "QScrollBar:vertical{width:6px;background:transparent;margin:0;}"
    "QScrollBar:horizontal{height:6px;background:transparent;margin:0;}"
    "QScrollBar::handle{background:rgba(255,255,255,90);border-radius:3px;}"
    "QScrollBar::handle:hover,QScrollBar::handle:pressed{background:rgba(255,255,255,150);}"
    "QScrollBar::handle:vertical{min-height:30px;margin:0;}"
    "QScrollBar::handle:horizontal{min-width:30px;margin:0;}"
    "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;border:none;background:none;}"
    "QScrollBar::add-page,QScrollBar::sub-page{background:none;}";

// The cards that follow the system's mode.
constexpr QRgb kToastBackground = 0xCC000000;
constexpr QRgb kLoadingBackground = 0xFF000000;
constexpr QRgb kDarkSystemCardBackground = 0xFF3C3F41;

// The widget classes whose palettes a platform theme sets apart from the
// application's (Qt's list); each gets the scheme's palette instead.
constexpr const char *kThemedWidgetClasses[] = {
    "QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView",
    "QAbstractItemView", "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox",
    "QMenu", "QMenuBar", "QTextEdit", "QTextControl", "QLineEdit",
};

void applyPalettes()
{
    const QPalette light = AppTheme::palette();
    QApplication::setPalette(light);
    for (const char *className : kThemedWidgetClasses)
        QApplication::setPalette(light, className);
    QToolTip::setPalette(light);
}

// A change of the platform's theme gives tool tips and the themed classes the
// platform's palettes again; the scheme goes back over them.
class SchemeKeeper : public QObject
{
public:
    explicit SchemeKeeper(QApplication &app)
        : QObject(&app)
    {
        app.installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ThemeChange && !m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                applyPalettes();
            });
        }
        return false;
    }

private:
    bool m_pending = false;
};

} // namespace

bool AppTheme::systemPrefersDark()
{
    const QByteArray gtkTheme = qgetenv("GTK_THEME").toLower();
    if (gtkTheme.endsWith(":dark") || gtkTheme.contains("-dark"))
        return true;
    const QPalette system = QApplication::palette();
    return system.color(QPalette::Window).lightness() < system.color(QPalette::WindowText).lightness();
}

void AppTheme::apply(QApplication &app, bool systemDark)
{
    g_systemDark = systemDark;
    // The style first: setting it gives the themed classes the platform's
    // palettes again. Under a style sheet the style has no name to ask for.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (app.styleSheet() != QLatin1String(kScrollBarSheet))
        app.setStyleSheet(QLatin1String(kScrollBarSheet));
    ViewportStyleRelease::install(app);
    applyPalettes();
    static const SchemeKeeper *keeper = new SchemeKeeper(app);
    Q_UNUSED(keeper);
}

QString AppTheme::darkPageScrollBarSheet()
{
    return QLatin1String(kDarkPageScrollBarSheet);
}

QPalette AppTheme::palette()
{
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto &[role, colour] : kLightScheme)
            palette.setColor(group, role, QColor::fromRgba(colour));
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor::fromRgba(kDisabledText));
    return palette;
}

QColor AppTheme::toastBackground()
{
    return QColor::fromRgba(g_systemDark ? kDarkSystemCardBackground : kToastBackground);
}

QColor AppTheme::loadingBackground()
{
    return QColor::fromRgba(g_systemDark ? kDarkSystemCardBackground : kLoadingBackground);
}
