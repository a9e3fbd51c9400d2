#include "nas_core/theme/app_theme.h"

#include <QApplication>
#include <QPalette>

namespace {

bool g_dark = false;

// The colours that differ between the light and the dark scheme.
struct Scheme
{
    QRgb window;
    QRgb windowText;
    QRgb base;
    QRgb alternateBase;
    QRgb text;
    QRgb placeholderText;
    QRgb button;
    QRgb buttonText;
    QRgb link;
    QRgb toolTipBase;
    QRgb toolTipText;
    QRgb disabledText;
};

constexpr Scheme lightScheme{
    .window = 0xFFF7F8FA,
    .windowText = 0xFF000000,
    .base = 0xFFFFFFFF,
    .alternateBase = 0xFFF5F6FA,
    .text = 0xFF2D2B2B,
    .placeholderText = 0xFF999999,
    .button = 0xFFFFFFFF,
    .buttonText = 0xFF2B2929,
    .link = AppTheme::kPrimary,
    .toolTipBase = 0xFF303133,
    .toolTipText = 0xFFFFFFFF,
    .disabledText = 0xFFC7C6C6,
};

constexpr Scheme darkScheme{
    .window = 0xFF1E1F22,
    .windowText = 0xFFE6E6E6,
    .base = 0xFF2B2D30,
    .alternateBase = 0xFF313338,
    .text = 0xFFE6E6E6,
    .placeholderText = 0xFF8C8C8C,
    .button = 0xFF2B2D30,
    .buttonText = 0xFFE6E6E6,
    .link = 0xFF71AFF0,
    .toolTipBase = 0xFF3C3F41,
    .toolTipText = 0xFFE6E6E6,
    .disabledText = 0xFF6F7072,
};

QPalette paletteOf(const Scheme &scheme)
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(scheme.window));
    palette.setColor(QPalette::WindowText, QColor(scheme.windowText));
    palette.setColor(QPalette::Base, QColor(scheme.base));
    palette.setColor(QPalette::AlternateBase, QColor(scheme.alternateBase));
    palette.setColor(QPalette::Text, QColor(scheme.text));
    palette.setColor(QPalette::PlaceholderText, QColor(scheme.placeholderText));
    palette.setColor(QPalette::Button, QColor(scheme.button));
    palette.setColor(QPalette::ButtonText, QColor(scheme.buttonText));
    // Selection is the primary colour in both schemes.
    palette.setColor(QPalette::Highlight, QColor(AppTheme::kPrimary));
    palette.setColor(QPalette::HighlightedText, QColor(0xFFFFFFFF));
    palette.setColor(QPalette::Link, QColor(scheme.link));
    palette.setColor(QPalette::ToolTipBase, QColor(scheme.toolTipBase));
    palette.setColor(QPalette::ToolTipText, QColor(scheme.toolTipText));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, QColor(scheme.disabledText));
    return palette;
}

} // namespace

bool AppTheme::systemPrefersDark()
{
    const QByteArray gtkTheme = qgetenv("GTK_THEME").toLower();
    if (gtkTheme.endsWith(":dark") || gtkTheme.contains("-dark"))
        return true;
    const QPalette system = QApplication::palette();
    return system.color(QPalette::Window).lightness() < system.color(QPalette::WindowText).lightness();
}

void AppTheme::apply(QApplication &app, bool dark)
{
    g_dark = dark;
    app.setPalette(paletteOf(dark ? darkScheme : lightScheme));
}

bool AppTheme::isDark()
{
    return g_dark;
}
