// What the page-fit tests share: the signed-in window on virtual time, the
// views they open and what keeps a view from fitting its window.
#pragma once

#include "nas_pc/app/my_app.h"
#include "nas_sdk/tests/connected_sdk_support.h"

#include <QTabBar>
#include <QWidget>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

class Login;

// The administrator's settings home: account, user management, device manager,
// language, sharing services (Samba), network.
enum SettingEntry { kAccountEntry, kUserEntry, kDeviceEntry, kLanguageEntry, kSambaEntry, kNetworkEntry };

// What keeps a window's content from fitting it; `verticalScroll` allows the
// vertical scroll bars of a page whose content is longer than any window by design,
// `sidewaysScroll` the horizontal ones of rows that scroll sideways by design.
QStringList fitFaults(QWidget *window, bool verticalScroll, bool sidewaysScroll = false);

// The labels inside `area` that do not show their whole text: cut, elided with
// "…", or wrapped onto more lines than their height holds.
QStringList textsNotWhole(QWidget *area);

// A line of text as a widget's paint event draws it, where it is drawn.
struct PaintedText
{
    QString text;
    QPoint at; // the start of its baseline in the widget
};

// Every line of text that `widget` paints (its children too with DrawChildren), read
// from its painting rather than from what it was asked to show.
std::vector<PaintedText> paintedTexts(QWidget *widget,
                                      QWidget::RenderFlags flags = QWidget::DrawWindowBackground);

// Whether a painted line was cut short: it ends in "…".
bool isCut(const PaintedText &painted);

// The texts that `area` and the widgets inside it paint cut short with "…"
// and do not show whole as a tooltip where they are painted.
QStringList cutTextsWithoutTooltip(QWidget *area);

// The empty fields inside `area` whose hint is cut short.
QStringList cutHints(QWidget *area);

// Saves a picture of `window` showing view `name` at `size` into the folder
// that NAS_PAGE_FIT_SHOTS names, when it names one.
void saveShot(QWidget &window, const QString &name, const QSize &size);

// The vertical scroll bars of areas whose content would fit without them.
QStringList needlessScrollBars(QWidget *window);

// The administrator signed in to the real window, in the language of the parameter.
class PageFitTest : public ::testing::TestWithParam<QString>
{
public:
    PageFitTest();
    ~PageFitTest() override;

    // Opens `route` over the main page; null when it is not a `Page`.
    template<class Page>
    Page *open(const QString &route, const QVariant &arguments = {})
    {
        QWidget *page = pushOverHome(route, arguments);
        // A settings page pushed on its own comes in a frame with a back arrow.
        auto *found = qobject_cast<Page *>(page);
        return found ? found : page->findChild<Page *>();
    }

    // A page of the administrator's settings home.
    template<class Page>
    Page *openSetting(SettingEntry entry)
    {
        return qobject_cast<Page *>(settingPage(entry));
    }

    Login *openSignIn(int tab);

    // The main page's sync section listing the demo's folders.
    void openSyncSection();

    // The device becomes the dual-port model with busy ports, as the signed-in
    // user's record says once it is read again.
    void useBusyDualPortDevice();

    // Lets the page slide in, replies arrive and layouts settle.
    void settle();

    ConnectedSdk &sdk = ConnectedSdk::instance();
    MyApp app;

private:
    QWidget *pushOverHome(const QString &route, const QVariant &arguments);
    QWidget *settingPage(SettingEntry entry);
};

// One view: how to open it, whether it is longer than any window by design
// (its vertical scroll bar is then allowed), the window sizes it is tried at,
// whether it holds a row that scrolls sideways by design, whether it is
// opened at the other size of `sizes` and the window then resized, and what the
// user does once it has settled (a pull at the end of a list, say).
struct View
{
    QString name;
    std::function<void(PageFitTest &)> open;
    bool verticalScroll = false;
    std::vector<QSize> sizes{MyApp::kMinimumSize, QSize(1280, 800)};
    bool sidewaysScroll = false;
    bool resized = false;
    std::function<void(PageFitTest &)> settled;
};

// The smallest window and a large one.
inline const std::vector<QSize> kSmallestAndLarge{MyApp::kMinimumSize, QSize(1600, 1000)};

// `shown` in the smallest and a large window, opened as it is and opened at the
// other size before the window is resized.
std::vector<View> atBothSizes(const View &shown);

// `shown` with the mini music player: shown over the open page, as when music
// plays on, and shown before the main page is built again; the player covers
// nothing of the page.
std::vector<View> withMiniPlayer(const View &shown);

// The owner's account name on the fake device.
inline const QString kOwner = QStringLiteral("U1000");

// Every dialog of the window closed, so that a view shows only its own.
void closeDialogs();

// A view whose dialogs of the view before are closed first; `dialogs` is how
// many it opens over its page (-1: not counted).
View view(const QString &name, std::function<void(PageFitTest &)> open, bool verticalScroll = false,
          bool sidewaysScroll = false, int dialogs = -1);

// A view that opens `dialogs` dialogs over its page.
View dialogView(const QString &name, std::function<void(PageFitTest &)> open, int dialogs = 1,
                bool verticalScroll = false);

// Opens each view at each of its sizes and expects it to fit and, with
// `tipped`, every text it cuts with "…" to show whole as a tooltip.
void expectEveryViewFits(PageFitTest &test, const std::vector<View> &views, bool tipped = true);

// Shows tab `tab` of a page after every other one was shown, so that what
// those left behind counts as well.
void showAfterTheOthers(QTabBar *tabs, int tab);

// Each tab of a tabbed page, pushed over the main page and in the settings
// home; the tab `longerTab` may scroll down.
template<class Page>
void addTabs(std::vector<View> &all, const QString &name, const QString &route, SettingEntry entry, int longerTab)
{
    for (int tab = 0; tab < Page::kTabCount; ++tab) {
        const QString title = name + QStringLiteral(", tab ") + QString::number(tab);
        all.push_back({title, [route, tab](PageFitTest &f) { showAfterTheOthers(f.open<Page>(route)->tabBar(), tab); },
                       tab == longerTab});
        all.push_back({QStringLiteral("settings: ") + title,
                       [entry, tab](PageFitTest &f) { showAfterTheOthers(f.openSetting<Page>(entry)->tabBar(), tab); },
                       tab == longerTab});
    }
}

// Both languages, named for the test list.
inline auto pageFitLanguages()
{
    return ::testing::Values(QStringLiteral("en"), QStringLiteral("zh_CN"));
}
std::string pageFitLanguageName(const ::testing::TestParamInfo<QString> &info);
