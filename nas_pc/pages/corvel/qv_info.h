#pragma once

// The partner video-content membership of the signed-in account, as the device reports it.
#include "nas_sdk/struct/object.h"

class QVMemberInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    bool isVip() const { return getBool("isVip"); }
    // ISO-8601, with or without zone; empty when none.
    QString vipExpireTime() const { return getString("vipExpireTime"); }
};

class QVInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QVMemberInfo info() const { return QVMemberInfo(getMap("info")); }
};
