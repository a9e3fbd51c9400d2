// The connection class of every worker, driven by a scripted connectivity service.
#include "nas_sdk/network/network.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"
#include "runtime_test_support.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using K = ConnectionKind;
using C = NetworkConnectivity;

struct ClassCase
{
    ConnectionList results;
    NetworkConnectivity expected;
};

TEST(NetworkManagerClass, OfEachConnectionList)
{
    const std::vector<ClassCase> cases{
        {{K::none}, C::none},       {{K::wifi}, C::wifi},           {{K::ethernet}, C::wifi},
        {{K::mobile}, C::mobile},   {{K::wifi, K::mobile}, C::mobile}, {{K::none, K::wifi}, C::wifi},
        {{}, C::wifi},              {{K::vpn}, C::wifi},            {{K::other}, C::wifi},
    };
    for (const ClassCase &c : cases) {
        SCOPED_TRACE(toString(c.expected).toStdString() + " of " + std::to_string(c.results.size()) + " kinds");
        EXPECT_EQ(NetworkManager::classify(c.results), c.expected);
    }
    EXPECT_EQ(toString(C::mobile), QStringLiteral("NetworkConnectivity.mobile"));
}

// The main thread's manager over a service that starts off line.
class MainNetworkManager : public ::testing::Test
{
protected:
    // An earlier test of the program may have made the main thread's manager,
    // with workers registered with it, over another service: the suite lends its
    // place, and its port's name, to a manager over the scripted service, and
    // puts back all it replaced once done.
    static void SetUpTestSuite()
    {
        service = std::make_shared<ScriptedConnectivityService>(ConnectionList{K::none});
        previousService = ConnectivityService::install(service);
        previousPort = PortRegistry::lookup(portName());
        previousManager = ThreadContext::current().exchange<NetworkManager>(nullptr);
        NetworkManager::instance();
    }

    static void TearDownTestSuite()
    {
        ThreadContext::current().exchange(std::exchange(previousManager, nullptr));
        PortRegistry::remove(portName());
        if (previousPort.isValid())
            PortRegistry::registerPort(portName(), std::exchange(previousPort, SendPort()));
        ConnectivityService::install(std::exchange(previousService, nullptr));
        service.reset();
    }

    static QString portName() { return QString::fromUtf16(NetworkManager::portName); }

    void SetUp() override
    {
        service->setConnections({K::none});
        published.clear();
        QObject::connect(&NetworkManager::instance(), &NetworkManager::connectivityStream, &listening,
                         [this](NetworkConnectivity connectivity) { published.push_back(connectivity); });
    }

    static inline std::shared_ptr<ConnectivityService> previousService;
    static inline std::shared_ptr<NetworkManager> previousManager;
    static inline SendPort previousPort;
    static inline std::shared_ptr<ScriptedConnectivityService> service;
    std::vector<NetworkConnectivity> published;
    // Ends the subscription with the test.
    QObject listening;
};

TEST_F(MainNetworkManager, PublishesOnlyChangesOfClass)
{
    service->setConnections({K::wifi});
    service->setConnections({K::ethernet});           // same class: nothing
    service->setConnections({K::ethernet, K::mobile}); // mobile
    service->setConnections({K::mobile});              // same class: nothing
    service->setConnections({K::none});
    EXPECT_EQ(published, (std::vector<C>{C::wifi, C::mobile, C::none}));
    EXPECT_EQ(NetworkManager::instance().results(), ConnectionList{K::none});
    EXPECT_FALSE(NetworkManager::instance().connective());
}

TEST_F(MainNetworkManager, CheckingStoresWithoutPublishing)
{
    service->setConnections({K::wifi, K::mobile});
    published.clear();
    EXPECT_EQ(QCoro::waitFor(NetworkManager::instance().checkConnectivity()), C::mobile);
    EXPECT_TRUE(NetworkManager::instance().connectiveMobile());
    EXPECT_TRUE(published.empty());
}

// A worker's manager that reports every class it hears.
TEST_F(MainNetworkManager, WorkerListensToTheMainThread)
{
    service->setConnections({K::ethernet});
    std::vector<NetworkConnectivity> heard;
    // The worker's subscription ends with the test; what it hears comes here.
    const QObject listening;
    ReceivePort inbox([&heard](const PortMessage &message) {
        if (const auto *connectivity = std::any_cast<NetworkConnectivity>(&message))
            heard.push_back(*connectivity);
    });
    startWorkerThread(QStringLiteral("NetworkListener"), [report = inbox.sendPort(), &listening] {
        NetworkManager &manager = NetworkManager::instance();
        QObject::connect(&manager, &NetworkManager::connectivityStream, &listening,
                         [report](NetworkConnectivity connectivity) { report.send(connectivity); });
    });
    // The current list at once, on registration.
    ASSERT_TRUE(processEventsUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0], C::wifi);

    service->setConnections({K::wifi});   // same class: not forwarded
    service->setConnections({K::mobile}); // forwarded
    ASSERT_TRUE(processEventsUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[1], C::mobile);
}

} // namespace
