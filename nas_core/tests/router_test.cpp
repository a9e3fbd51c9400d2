#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "testing/test_main/flush_deletes.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Controllers that count their instances, as the route controllers of the pages would.
template<int Kind>
struct Controller
{
    static inline int alive = 0;
    static inline int created = 0;
    Controller() { ++alive, ++created; }
    ~Controller() { --alive; }
};
using TaskController = Controller<0>;
using FileOptController = Controller<1>;
using LoginController = Controller<2>;
using ShareController = Controller<3>;

struct Session
{
    bool signedIn = false;
};

class SignInGuard : public RouteGuard
{
public:
    SignInGuard(const Session &session, QStringList &asked, QString name)
        : m_session(session), m_asked(asked), m_name(std::move(name)) {}
    std::optional<QString> redirect(const RouteSettings &) const override
    {
        m_asked.append(m_name);
        if (m_session.signedIn)
            return std::nullopt;
        return QStringLiteral("/login");
    }

private:
    const Session &m_session;
    QStringList &m_asked;
    QString m_name;
};

class HomeBinding : public Binding
{
public:
    void dependencies(Locator &locator) override
    {
        locator.put(std::make_unique<TaskController>());
        locator.put(std::make_unique<FileOptController>());
    }
};

QWidget *titledPage(const QString &title)
{
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("title"));
    return label;
}

// A page that registers its controller as it is built and lets go of it as it
// goes, as the share section does.
struct SharePage : QLabel
{
    explicit SharePage(Locator &locator)
        : QLabel(QStringLiteral("Shares")), m_locator(locator), m_controller(locator.put(std::make_unique<ShareController>()))
    {
    }
    ~SharePage() override { m_locator.release(m_controller); }

    Locator &m_locator;
    ShareController *m_controller;
};

// A page that builds its tab when the tab is first shown, as the settings do:
// under the route it was built for.
struct TabbedPage : QLabel
{
    explicit TabbedPage(Locator &locator) : QLabel(QStringLiteral("Tabs")), m_locator(locator) {}
    void showTab()
    {
        const Locator::Scope scope(m_locator, m_route);
        (new SharePage(m_locator))->setParent(this);
    }

    Locator &m_locator;
    const Locator::Owner m_route = m_locator.currentOwner();
};

// A section of a page that, as it goes, still uses its route's controller.
struct Section : QWidget
{
    static inline int controllersSeenAtTheEnd = -1;
    ~Section() override { controllersSeenAtTheEnd = TaskController::alive; }
};

QWidget *pageWithASection()
{
    auto *page = new QWidget;
    (new Section)->setParent(page);
    return page;
}

class RouterTest : public ::testing::Test
{
protected:
    RouterTest()
    {
        auto guard = [this](const char *name) {
            return std::make_shared<SignInGuard>(session, asked, QString::fromLatin1(name));
        };
        auto page = [](const char *title) {
            return [title](const RouteSettings &) { return titledPage(QString::fromLatin1(title)); };
        };
        auto home = std::make_shared<HomeBinding>();
        table.add(std::vector<RouteEntry>{
            {QStringLiteral("/home"), page("Home"), {guard("home")}, {home},
             {
                 {QStringLiteral("/search"), page("Search"), {}, {}, {}, RouteTransition::slideFromRight},
                 {QStringLiteral("/posterPage/"), page("Poster"), {guard("poster")}, {},
                  {{QStringLiteral("/filmDetail"), page("Film"), {guard("film")}, {}, {},
                    RouteTransition::slideFromRight}},
                  RouteTransition::slideFromRight},
             }},
            {QStringLiteral("/file"),
             [](const RouteSettings &settings) { return titledPage(settings.parameters.value(QStringLiteral("path"))); },
             {guard("file")}, {home}},
            {QStringLiteral("/login"),
             [this](const RouteSettings &) {
                 locator.put(std::make_unique<LoginController>());
                 return titledPage(QStringLiteral("Login"));
             },
             {}, {},
             {{QStringLiteral("/nasList"), page("Devices"), {}, {}, {}, RouteTransition::slideFromRight}}},
            {QStringLiteral("/nasList"), page("Devices")},
            {QStringLiteral("/sections"), [](const RouteSettings &) { return pageWithASection(); }, {}, {home}},
            {QStringLiteral("/shares"), [this](const RouteSettings &) { return new SharePage(locator); }},
            {QStringLiteral("/tabs"), [this](const RouteSettings &) { return new TabbedPage(locator); }},
            {QStringLiteral("/loopA"), page("A"), {std::make_shared<Redirect>(QStringLiteral("/loopB"))}},
            {QStringLiteral("/loopB"), page("B"), {std::make_shared<Redirect>(QStringLiteral("/loopA"))}},
        });
    }

    ~RouterTest() override
    {
        navigator.reset();
        flushDeletes();
        EXPECT_EQ(TaskController::alive, 0);
        EXPECT_EQ(LoginController::alive, 0);
        EXPECT_EQ(ShareController::alive, 0);
        TaskController::created = FileOptController::created = LoginController::created = ShareController::created = 0;
    }

    struct Redirect : RouteGuard
    {
        explicit Redirect(QString to) : target(std::move(to)) {}
        std::optional<QString> redirect(const RouteSettings &) const override { return target; }
        QString target;
    };

    QString shownTitle() const
    {
        auto *label = qobject_cast<QLabel *>(navigator->currentWidget());
        if (!label)
            label = navigator->currentWidget()->findChild<QLabel *>();
        return label ? label->text() : QString();
    }

    Session session;
    QStringList asked;
    Locator locator;
    RouteTable table;
    std::unique_ptr<Navigator> navigator = std::make_unique<Navigator>(table, locator);
};

TEST_F(RouterTest, GuardsRedirectToTheSignInPageAndUnknownNamesShowNotFound)
{
    struct Case
    {
        bool signedIn;
        QString location;
        QString route;
        QString title;
    };
    const Case cases[] = {
        {false, u"/home"_s, u"/login"_s, u"Login"_s},
        {true, u"/home"_s, u"/home"_s, u"Home"_s},
        {false, u"/home/posterPage/filmDetail"_s, u"/login"_s, u"Login"_s},
        {true, u"/home/posterPage/filmDetail"_s, u"/home/posterPage/filmDetail"_s, u"Film"_s},
        {false, u"/login/nasList"_s, u"/login/nasList"_s, u"Devices"_s},
        {false, u"/nasList"_s, u"/nasList"_s, u"Devices"_s},
        {true, u"/poster"_s, u"/404"_s, u"page not found!"_s},
        {false, u"/poster"_s, u"/404"_s, u"page not found!"_s},
        {true, u"/loopA"_s, u"/404"_s, u"page not found!"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        session.signedIn = c.signedIn;
        navigator->clearAndPush(c.location, 7);
        EXPECT_EQ(navigator->current()->name(), c.route);
        EXPECT_EQ(shownTitle(), c.title);
        EXPECT_EQ(navigator->depth(), 1);
    }
}

TEST_F(RouterTest, UnknownRouteKeepsTheArguments)
{
    Route *route = navigator->push(u"/poster"_s, 42);
    EXPECT_EQ(route->settings().arguments.toInt(), 42);
}

TEST_F(RouterTest, ChildrenAskTheirOwnGuardsFirstThenTheirParents)
{
    session.signedIn = true;
    navigator->push(u"/home/posterPage/filmDetail"_s);
    EXPECT_EQ(asked, (QStringList{u"film"_s, u"poster"_s, u"home"_s}));
    asked.clear();
    navigator->push(u"/home/search"_s);
    EXPECT_EQ(asked, QStringList{u"home"_s});
}

TEST_F(RouterTest, QueryParametersReachThePage)
{
    session.signedIn = true;
    Route *route = navigator->push(u"/file?path=%2FDownload%20files"_s);
    EXPECT_EQ(route->name(), u"/file"_s);
    EXPECT_EQ(route->settings().parameters.value(u"path"_s), u"/Download files"_s);
    EXPECT_EQ(shownTitle(), u"/Download files"_s);
}

TEST_F(RouterTest, ASecondMainRouteReusesTheRegisteredControllers)
{
    session.signedIn = true;
    navigator->openInitial(u"/home"_s);
    auto *task = locator.find<TaskController>();
    ASSERT_NE(task, nullptr);

    navigator->push(u"/file?path=/Download"_s);
    EXPECT_EQ(locator.find<TaskController>(), task);
    EXPECT_EQ(TaskController::created, 2);
    EXPECT_EQ(TaskController::alive, 1);

    // The controllers belong to /home: closing /file leaves them.
    navigator->pop();
    flushDeletes();
    EXPECT_EQ(locator.find<TaskController>(), task);
}

TEST_F(RouterTest, RouteControllersDieWithTheirRoute)
{
    session.signedIn = false;
    navigator->openInitial(u"/home"_s);
    ASSERT_EQ(navigator->current()->name(), u"/login"_s);
    EXPECT_EQ(LoginController::alive, 1);

    session.signedIn = true;
    navigator->clearAndPush(u"/home"_s);
    flushDeletes();
    EXPECT_EQ(LoginController::alive, 0);
    EXPECT_FALSE(locator.isRegistered<LoginController>());
    EXPECT_EQ(TaskController::alive, 1);

    session.signedIn = false;
    navigator->clearAndPush(u"/login"_s);
    flushDeletes();
    EXPECT_EQ(TaskController::alive, 0);
    EXPECT_EQ(FileOptController::alive, 0);
    EXPECT_EQ(LoginController::alive, 1);
}

// A widget says destroyed() before its children go: the route's controllers
// outlive the page's sections too, whether it goes at once or deferred.
TEST_F(RouterTest, RouteControllersOutliveTheSectionsOfTheirPage)
{
    session.signedIn = true;
    for (const bool deferred : {true, false}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        navigator = std::make_unique<Navigator>(table, locator);
        navigator->openInitial(u"/sections"_s);
        Section::controllersSeenAtTheEnd = -1;
        if (deferred) {
            navigator->clearAndPush(u"/nasList"_s);
            flushDeletes();
        } else {
            navigator.reset();
        }
        EXPECT_EQ(Section::controllersSeenAtTheEnd, 1);
        EXPECT_EQ(TaskController::alive, 0);
    }
}

TEST_F(RouterTest, ANewRouteReplacesTheControllersOfTheRoutesItRemoves)
{
    session.signedIn = true;
    navigator->openInitial(u"/home"_s);
    auto *before = locator.find<TaskController>();

    navigator->clearAndPush(u"/home"_s);
    auto *after = locator.find<TaskController>();
    EXPECT_NE(after, before);
    EXPECT_EQ(TaskController::alive, 2); // the old page may still use its own until it is gone
    flushDeletes();
    EXPECT_EQ(TaskController::alive, 1);
    EXPECT_EQ(locator.find<TaskController>(), after);
}

TEST_F(RouterTest, InitialStackOpensOneRoutePerPrefixAndBuildsOnlyTheTop)
{
    session.signedIn = true;
    navigator->openInitial(u"/home/search"_s);
    EXPECT_EQ(navigator->names(), (QStringList{u"/home"_s, u"/home/search"_s}));
    EXPECT_EQ(TaskController::alive, 0);
    EXPECT_EQ(shownTitle(), u"Search"_s);

    navigator->pop();
    EXPECT_EQ(shownTitle(), u"Home"_s);
    EXPECT_EQ(TaskController::alive, 1);
    EXPECT_FALSE(navigator->pop()); // the last route stays
}

TEST_F(RouterTest, PopHandsItsResultToTheOpener)
{
    session.signedIn = true;
    navigator->openInitial(u"/home"_s);
    auto opened = navigator->push(u"/home/search"_s)->result();
    auto replaced = navigator->push(u"/home/posterPage"_s)->result();
    navigator->replace(u"/home/posterPage/filmDetail"_s);
    ASSERT_TRUE(replaced.isFinished());
    EXPECT_FALSE(replaced.result().has_value());

    navigator->pop();
    navigator->pop(QVariant(u"/Photos"_s));
    ASSERT_TRUE(opened.isFinished());
    EXPECT_EQ(opened.result(), QVariant(u"/Photos"_s));

    navigator->push(u"/home/search"_s);
    navigator->push(u"/home/posterPage"_s);
    navigator->popUntilName(u"/home"_s);
    EXPECT_EQ(navigator->names(), QStringList{u"/home"_s});
}

// A page of a kind opened over another one shares its controllers; the upper
// one going leaves the lower one what it shows.
TEST_F(RouterTest, APageOverAnotherOfItsKindLeavesItItsControllersAsItGoes)
{
    navigator->openInitial(u"/shares"_s);
    auto *shown = locator.find<ShareController>();
    ASSERT_NE(shown, nullptr);

    navigator->push(u"/shares"_s);
    EXPECT_EQ(locator.find<ShareController>(), shown);
    navigator->pop();
    flushDeletes();
    EXPECT_EQ(ShareController::alive, 1);
    EXPECT_EQ(locator.find<ShareController>(), shown);

    navigator->clearAndPush(u"/nasList"_s);
    flushDeletes();
    EXPECT_EQ(ShareController::alive, 0);
}

// Whichever of two routes sharing a controller goes first, the controller
// lives until the other one is gone.
TEST_F(RouterTest, ASharedControllerLivesUntilTheLastRouteUsingItIsGone)
{
    for (const bool registrarFirst : {true, false}) {
        SCOPED_TRACE(registrarFirst ? "the registering route goes first" : "the sharing route goes first");
        int registrar = 0;
        int sharer = 0;
        {
            const Locator::Scope scope(locator, &registrar);
            locator.put(std::make_unique<ShareController>());
        }
        {
            const Locator::Scope scope(locator, &sharer);
            locator.put(std::make_unique<ShareController>());
        }
        EXPECT_EQ(ShareController::alive, 1);
        const void *first = registrarFirst ? &registrar : &sharer;
        const void *second = registrarFirst ? &sharer : &registrar;
        locator.markRemoving(first);
        locator.removeOwner(first);
        EXPECT_EQ(ShareController::alive, 1);
        EXPECT_TRUE(locator.isRegistered<ShareController>());
        locator.removeOwner(second);
        EXPECT_EQ(ShareController::alive, 0);
        EXPECT_FALSE(locator.isRegistered<ShareController>());
    }
}

// A tab built when first shown registers outside any route: it takes its
// controller with it.
TEST_F(RouterTest, APageBuiltOutsideAnyRouteTakesItsControllerWithIt)
{
    delete new SharePage(locator);
    EXPECT_EQ(ShareController::alive, 0);
    EXPECT_FALSE(locator.isRegistered<ShareController>());
}

// A tab built after its route, when first shown, shares the route's
// controllers: what it registers goes when the route goes, not at the end of the run.
TEST_F(RouterTest, ATabBuiltAfterItsRouteSharesItsControllersWithTheRoute)
{
    Route *tabs = navigator->push(u"/tabs"_s);
    static_cast<TabbedPage *>(tabs->page())->showTab();
    EXPECT_EQ(locator.ownerOf<ShareController>(), tabs);
    // Another route takes it meanwhile, and it stays for that one.
    navigator->push(u"/shares"_s);
    EXPECT_EQ(ShareController::created, 2);
    EXPECT_EQ(ShareController::alive, 1);

    navigator->clearAndPush(u"/nasList"_s);
    flushDeletes();
    EXPECT_EQ(ShareController::alive, 0);
    EXPECT_FALSE(locator.isRegistered<ShareController>());
}

// A page built outside any route (as a test builds one) lets go of its
// controller while a route that took it since still shows it: the controller
// goes with the last route that uses it, neither at once nor at the end of the run.
TEST_F(RouterTest, AControllerLetGoWhileARouteUsesItGoesWithThatRoute)
{
    auto *outside = new SharePage(locator);
    navigator->openInitial(u"/shares"_s);
    delete outside;
    EXPECT_EQ(ShareController::alive, 1);
    EXPECT_TRUE(locator.isRegistered<ShareController>());

    navigator->clearAndPush(u"/nasList"_s);
    flushDeletes();
    EXPECT_EQ(ShareController::alive, 0);
    EXPECT_FALSE(locator.isRegistered<ShareController>());
}

// Removing what a living route uses is a fault; where it is refused, the
// warning says what then happens: it goes with the last route that uses it.
TEST_F(RouterTest, RemovingAControllerThatALivingRouteUsesIsAFault)
{
    for (const bool registeredForTheRun : {false, true}) {
        SCOPED_TRACE(registeredForTheRun ? "registered for the run" : "registered by the route");
        if (registeredForTheRun)
            locator.put(std::make_unique<ShareController>());
        navigator->clearAndPush(u"/shares"_s);
#ifdef NAS_STRICT_OWNERSHIP
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(locator.remove<ShareController>(), "living route");
#else
        static QString warned;
        warned.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { warned += message; });
        EXPECT_FALSE(locator.remove<ShareController>());
        qInstallMessageHandler(previous);
        EXPECT_TRUE(warned.endsWith(u"it goes with the last route that uses it"_s)) << warned.toStdString();
#endif
        EXPECT_EQ(ShareController::alive, 1);
        navigator->clearAndPush(u"/nasList"_s);
        flushDeletes();
#ifndef NAS_STRICT_OWNERSHIP
        EXPECT_EQ(ShareController::alive, 0);
#endif
        locator.remove<ShareController>(); // the run's instance that a strict build kept
        EXPECT_EQ(ShareController::alive, 0);
    }
}

} // namespace
