// The one light scheme against a system in light and in dark mode: the
// application, the widget classes a platform theme colours apart and the tool
// tips keep it; only the toast and loading cards follow the system.
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/tests/system_mode_support.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_layer.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The roles in which `actual` is not the scheme's, as "group/role" numbers.
std::vector<std::string> offScheme(const QPalette &actual)
{
    // An empty result means a full match. A wrong Window colour in the active group would be
    // listed as "0/10", the numbers of Qt's enums, so a failed comparison prints which roles
    // differ.
    const QPalette scheme = AppTheme::palette();
    std::vector<std::string> off;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole lies within the counted range but stands for no colour.
            if (role == QPalette::NoRole)
                continue;
            const auto colourRole = QPalette::ColorRole(role);
            if (actual.color(group, colourRole) != scheme.color(group, colourRole))
                off.push_back(std::to_string(group) + "/" + std::to_string(role));
        }
    }
    return off;
}

// A push button as `style` draws it; the application's style when null.
QImage buttonLook(QStyle *style)
{
    QPushButton button(u"Account"_s);
    // A widget does not take ownership of a style set on it: the caller keeps it alive until the
    // button is gone, here at the end of this function.
    if (style)
        button.setStyle(style);
    button.resize(90, 32);
    return button.grab().toImage();
}

QColor cardBackground(QWidget *card)
{
    // A widget may get its final palette only when polished, which normally waits for the first
    // show; these cards are read without waiting for that.
    card->ensurePolished();
    return card->palette().color(QPalette::Window);
}

class AppThemeTest : public ::testing::Test
{
protected:
    ~AppThemeTest() override
    {
        // Style and palettes belong to the whole process, so the light system and the scheme are
        // put back for whichever test runs next.
        systemInMode(false);
        AppTheme::apply(*qApp, AppTheme::systemPrefersDark());
    }
};

TEST_F(AppThemeTest, TheLightSchemeHoldsWhateverTheSystemsModeAndOnlyTheCardsFollowIt)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark system" : "light system");
        systemInMode(dark);
        // Checks the premise first: if the simulated mode were not recognised, the card colours
        // below would be compared against the wrong case.
        ASSERT_EQ(AppTheme::systemPrefersDark(), dark);
        AppTheme::apply(*qApp, AppTheme::systemPrefersDark());

        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
        // Compares rendered pixels, so the application must have replaced the "Windows" style that
        // systemInMode set with one that draws like Fusion.
        EXPECT_EQ(buttonLook(nullptr), buttonLook(fusion.get()));
        EXPECT_EQ(offScheme(QApplication::palette()), std::vector<std::string>{});
        for (const char *className : kPlatformThemedClasses)
            EXPECT_EQ(offScheme(QApplication::palette(className)), std::vector<std::string>{}) << className;
        EXPECT_EQ(offScheme(QToolTip::palette()), std::vector<std::string>{});

        const QPalette scheme = AppTheme::palette();
        // The comparisons above would also pass if the scheme itself were dark; a base lighter
        // than its text rules that out.
        EXPECT_GT(scheme.color(QPalette::Base).lightness(), scheme.color(QPalette::Text).lightness());
        // The widgets are created after the scheme is applied and must pick it up by class,
        // without being shown.
        QWidget page;
        auto *headline = new QLabel(u"Sign in"_s, &page);
        auto *code = new QLineEdit(u"123456"_s, &page);
        auto *tab = new QPushButton(u"Account"_s, &page);
        auto *tabs = new QTabBar(&page);
        EXPECT_EQ(headline->palette().color(QPalette::WindowText), scheme.color(QPalette::WindowText));
        EXPECT_EQ(code->palette().color(QPalette::Text), scheme.color(QPalette::Text));
        EXPECT_EQ(code->palette().color(QPalette::Base), scheme.color(QPalette::Base));
        EXPECT_EQ(tab->palette().color(QPalette::ButtonText), scheme.color(QPalette::ButtonText));
        EXPECT_EQ(tab->palette().color(QPalette::Button), scheme.color(QPalette::Button));
        EXPECT_EQ(tabs->palette().color(QPalette::Window), scheme.color(QPalette::Window));

        // Declared after the page, so both are destroyed before the widget they were given.
        ToastLayer toasts(&page);
        DialogHost host(&page);
        host.showLoading();
        const QColor darkGrey(0xFF3C3F41);
        // On a light system the toast card is black at 204 / 255 = 80 % opacity, while the loading
        // card is opaque black.
        EXPECT_EQ(cardBackground(toasts.addCard(u"Saved"_s, ToastLayer::Style::queued)),
                  dark ? darkGrey : QColor(0, 0, 0, 204));
        EXPECT_EQ(cardBackground(page.findChild<QFrame *>(u"loadingCard"_s)), dark ? darkGrey : QColor(Qt::black));
        host.dismiss();
    }
}

TEST_F(AppThemeTest, AChangeOfThePlatformsThemeKeepsTheLightScheme)
{
    AppTheme::apply(*qApp, false);
    // Overwrites two of the applied palettes with dark ones, as a platform theme would on a change
    // of mode, before the event announces it.
    const QPalette dark = systemPalette(true);
    QToolTip::setPalette(dark);
    QApplication::setPalette(dark, "QLabel");
    QWidget window;
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(&window, &themeChange);
    // sendEvent delivers at once; this also runs whatever was posted in response, before the
    // palettes are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(offScheme(QToolTip::palette()), std::vector<std::string>{});
    EXPECT_EQ(offScheme(QApplication::palette("QLabel")), std::vector<std::string>{});
}

} // namespace
