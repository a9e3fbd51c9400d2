#include "nas_core/theme/app_theme.h"

#include <QApplication>
#include <QPalette>

namespace {

bool g_dark = false;

QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xFFF7F8FA));
    palette.setColor(QPalette::WindowText, QColor(0xFF000000));
    palette.setColor(QPalette::Base, QColor(0xFFFFFFFF));
    palette.setColor(QPalette::AlternateBase, QColor(0xFFF5F6FA));
    palette.setColor(QPalette::Text, QColor(0xFF2D2B2B));
    palette.setColor(QPalette::PlaceholderText, QColor(0xFF999999));
    palette.setColor(QPalette::Button, QColor(0xFFFFFFFF));
    palette.setColor(QPalette::ButtonText, QColor(0xFF2B2929));
    palette.setColor(QPalette::Highlight, QColor(AppTheme::kPrimary));
    palette.setColor(QPalette::HighlightedText, QColor(0xFFFFFFFF));
    palette.setColor(QPalette::Link, QColor(AppTheme::kPrimary));
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF303133));
    palette.setColor(QPalette::ToolTipText, QColor(0xFFFFFFFF));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0xFFC7C6C6));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xFFC7C6C6));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xFFC7C6C6));
    return palette;
}

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xFF1E1F22));
    palette.setColor(QPalette::WindowText, QColor(0xFFE6E6E6));
    palette.setColor(QPalette::Base, QColor(0xFF2B2D30));
    palette.setColor(QPalette::AlternateBase, QColor(0xFF313338));
    palette.setColor(QPalette::Text, QColor(0xFFE6E6E6));
    palette.setColor(QPalette::PlaceholderText, QColor(0xFF8C8C8C));
    palette.setColor(QPalette::Button, QColor(0xFF2B2D30));
    palette.setColor(QPalette::ButtonText, QColor(0xFFE6E6E6));
    palette.setColor(QPalette::Highlight, QColor(AppTheme::kPrimary));
    palette.setColor(QPalette::HighlightedText, QColor(0xFFFFFFFF));
    palette.setColor(QPalette::Link, QColor(0xFF71AFF0));
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF3C3F41));
    palette.setColor(QPalette::ToolTipText, QColor(0xFFE6E6E6));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0xFF6F7072));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xFF6F7072));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xFF6F7072));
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
    app.setPalette(dark ? darkPalette() : lightPalette());
}

bool AppTheme::isDark()
{
    return g_dark;
}
