// Renders the search page with hits (one selected, so that the toolbar
// shows), before any search, without hits, while searching and after a
// failed search, in both languages and at both window sizes into PNG files,
// signed in to the fake device on loopback. Run it with a throw-away HOME:
// it stores the signed-in user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/search/search_page.h"
#include "nas_pc/pages/search/search_sdk.h"
#include "testing/http/fault.h"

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

struct SearchStage : ShotStage
{
    SearchStage() { show(page); }
    ~SearchStage() { Locator::instance().remove<SearchSdk>(); }

    void search(const QString &text)
    {
        page->searchBox()->setText(text);
        emit page->searchBox()->returnPressed();
        settle(600);
    }

    SearchPage *const page = new SearchPage;
};

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    seedSearchDevice(sdk.nas().device().content());
    auto &faults = sdk.nas().device().server().faults();
    sdk.signIn();
    settle();

    shots.forEachLanguage([&](const QString &) {
        SearchStage stage;
        const auto shoot = [&](const QString &name) { shots.shoot(stage.window, name); };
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
    });
    shots.forEachLanguage([&](const QString &) {
        faults.inject(u"/hollvue/es/file"_s, fixture::Fault::malformedBody());
        SearchStage stage;
        stage.search(u"report"_s);
        shots.shoot(stage.window, u"search_error"_s);
        faults.clear();
    });
    return shots.finish();
}
