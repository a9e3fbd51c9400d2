// Renders the search page with hits (one selected, so that the toolbar
// shows), before any search, without hits, while searching and after a
// failed search, in both languages and at both window sizes into PNG files,
// signed in to the fake device on loopback. Run it with a throw-away HOME:
// it stores the signed-in user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/theme/app_theme.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/search/search_page.h"
#include "nas_pc/pages/search/search_sdk.h"
#include "testing/http/fault.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void seedSearchDevice(fixture::DeviceContent &content)
{
    const QString owner = u"U1000"_s;
    for (const char *folder : {"/Reports", "/Reports/Annual report archive", "/Projects/Report drafts"})
        content.addFolder(owner, QString::fromUtf8(folder));
    const char *files[] = {"/Reports/annual-REPORT-2023.pdf", "/Reports/report-q1.xlsx", "/Reports/Report <b>draft.docx",
                           "/Projects/Report drafts/reporting overview with a rather long name that is cut.txt",
                           "/Projects/quarterly_report.zip", "/report notes.txt"};
    int size = 1;
    for (const char *file : files)
        content.addFile(owner, QString::fromUtf8(file), QByteArray(1024 * (size *= 4), 'x'));
}

struct SearchStage
{
    SearchStage()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        new DialogHost(&window);
        page = new SearchPage;
        layout->addWidget(page);
        window.resize(shotSizes().front());
        window.show();
    }
    ~SearchStage() { Locator::instance().remove<SearchSdk>(); }

    void search(const QString &text)
    {
        page->searchBox()->setText(text);
        emit page->searchBox()->returnPressed();
        settle(600);
    }

    QWidget window;
    SearchPage *page;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppTheme::apply(app, false);
    const QString folder = shotFolder(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    seedSearchDevice(sdk.nas().device().content());
    auto &faults = sdk.nas().device().server().faults();
    sdk.signIn();
    settle();

    bool saved = true;
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(language);
        SearchStage stage;
        const auto shoot = [&](const QString &name) { saved = saveShots(stage.window, folder, name, language) && saved; };
        settle();
        shoot(u"search_prompt"_s);

        stage.search(u"report"_s);
        SearchSdk &search = stage.page->search();
        if (search.results.size() > 1)
            search.setSelected(search.results.at(1).absolutePath(), true);
        settle();
        shoot(u"search_results"_s);
        search.unselectAll();

        stage.search(u"nothing-like-this"_s);
        shoot(u"search_empty"_s);

        faults.inject(u"/hollvue/es/file"_s, fixture::Fault::hold());
        stage.search(u"report"_s);
        shoot(u"search_loading"_s);
        faults.clear();
        // The held request ends with its time-out; a new page starts clean.
    }
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(language);
        faults.inject(u"/hollvue/es/file"_s, fixture::Fault::malformedBody());
        SearchStage stage;
        stage.search(u"report"_s);
        saved = saveShots(stage.window, folder, u"search_error"_s, language) && saved;
        faults.clear();
    }
    return saved ? 0 : 1;
}
