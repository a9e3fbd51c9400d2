/*
 * Puts the shared fake device into a known state, signs in either the owner or a member, and opens
 * a window whose dialog host serves the dialogs. The request log is cleared only after the device
 * has been reached, so requests() leaves out the calls of the sign-in. The destructor clears what
 * would outlast one test: dialogs, toasts and the device model.
 */
#pragma once

// The network and Samba pages against the fake device: a window with its
// dialog host, and the owner or an ordinary member signed in.
#include "connected_sdk_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/nas_sdk.h"

#include <QCryptographicHash>
#include <QWidget>

#include <memory>

class ServicePagesEnvironment
{
public:
    static constexpr auto kMemberPhone = "13900000007";
    static constexpr auto kMemberName = "U1007";

    // Signs `admin` ? the owner : a member in, on a device of `model`.
    explicit ServicePagesEnvironment(bool admin, const QString &model = QStringLiteral("K7"))
    {
        // The locale is shared by the whole process, so a language set earlier must not decide the
        // texts here.
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(QStringLiteral("en"));
        ConnectedSdk &sdk = ConnectedSdk::instance();
        sdk.reset();
        fixture::FakeDevice &device = sdk.nas().device();
        device.services() = fixture::DeviceServices();
        device.state().profile().model = model;
        const QString password = QStringLiteral("member-pass");
        device.state().addUser({QString::fromLatin1(kMemberPhone), QString::fromLatin1(kMemberName),
                                QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex()),
                                false, QStringLiteral("member")});
        if (admin) {
            sdk.signIn();
        } else {
            LoginOptions options;
            options.nasSn = device.state().serial();
            const auto reply = await(NasSdk::userRepository()->login(QString::fromLatin1(kMemberPhone),
                                                                     NasUser::md5sum(password), options));
            // Constructors cannot use gtest's ASSERT macros, so a failed setup leaves as an
            // exception.
            if (!reply.status())
                throw std::runtime_error("the member's sign-in failed");
        }
        if (!sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan))
            throw std::runtime_error("the device was not reached");
        device.server().log().clear();
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        host = new DialogHost(window.get());
        window->show();
    }

    ~ServicePagesEnvironment()
    {
        // Runs before the members are destroyed, so host is still alive; it repeats until neither
        // an indicator nor a dialog is left.
        while (host->isLoading() || host->openCount() > 0)
            host->dismiss();
        while (host->toasts().current())
            ConnectedSdk::instance().clock().advance(std::chrono::milliseconds(1600));
        // The device outlives this object, so the model goes back to the constructor's default.
        ConnectedSdk::instance().nas().device().state().profile().model = QStringLiteral("K7");
    }

    fixture::FakeDevice &device() { return ConnectedSdk::instance().nas().device(); }
    int requests(const QString &call) { return int(device().server().log().withPath(QStringLiteral("/hollvue/") + call).size()); }

    std::unique_ptr<QWidget> window;
    DialogHost *host = nullptr;
};
