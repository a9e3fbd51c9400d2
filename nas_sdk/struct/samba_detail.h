#pragma once

// The device's Samba service and the signed-in user's Samba account.
#include "nas_sdk/struct/object.h"

#include <QList>

class SdkSambaDetail : public SdkObject
{
public:
    using SdkObject::SdkObject;

    bool service_start() const { return getBool("service_start"); }
    bool account_start() const { return getBool("account_start"); } // a Samba password is set
    QString samba_url() const { return getString("samba_url"); }     // Windows form, backslashes

    // One model per element of an array (a non-object element gives an empty
    // model); an empty list for any other value.
    static QList<SdkSambaDetail> getSambaList(const Json &data);
};
