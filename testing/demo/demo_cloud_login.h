#pragma once

// The demo console's "cloud" command: what the system browser does at the end
// of a drive login, for a demo without a browser. When a client has asked the
// device for the drive's login address, the login page's callback URL is
// handed to the running client over its single-instance socket, exactly as a
// second launch of the client by the browser hands it over. The client takes
// it only when it started that login itself.
#include <QString>

namespace fixture {
class DeviceContent;
}

// The running client's single-instance socket: NAS_INSTANCE_NAME, else the
// one in the user's runtime folder (where the client listens by default).
QString demoClientInstanceName();

// `drive` is "baidu" or "mobile139"; the line to print.
QString completeCloudLogin(const fixture::DeviceContent &content, const QString &drive, const QString &instanceName);
