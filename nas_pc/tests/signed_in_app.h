// The application window with the owner signed in to the fake device and
// portal on virtual time, in English.
#pragma once

#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/app/my_app.h"
#include "nas_sdk/tests/connected_sdk_support.h"
#include "testing/test_main/flush_deletes.h"

#include <gtest/gtest.h>

// Gives each test a running window on a signed-in repository. The SDK is one instance reached
// through a reference, so the constructor resets it, signs in and waits for the login before it
// registers the header services and runs the window.
class SignedInAppTest : public ::testing::Test
{
protected:
    SignedInAppTest()
    {
        nas::i18n::LocaleRuntime::instance()
            .settings(nas::i18n::StringModule::fileManager)
            .setLocaleRaw(QStringLiteral("en"));
        sdk.reset();
        sdk.nas().portal().terminals().setCheckNewTerminals(false);
        sdk.signIn();
        processEventsUntil([this] { return repository().isLogin(); });
        registerHeaderServices(repository());
        app.resize(MyApp::kMinimumSize);
        app.show();
        app.run(repository());
    }

    ~SignedInAppTest() override
    {
        // Leaves the signed-in pages and runs their pending deletions while the header services
        // are still registered; the window itself is destroyed after this body, as a member.
        app.navigator().clearAndPush(QStringLiteral("/login"));
        flushDeletes();
        Locator::instance().remove<HeaderServices>();
    }

    UserRepository &repository() { return sdk.repository(); }
    Navigator &navigator() { return app.navigator(); }

    ConnectedSdk &sdk = ConnectedSdk::instance();
    MyApp app;
};
