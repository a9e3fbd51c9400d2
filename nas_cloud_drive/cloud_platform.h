#pragma once

// Which cloud drive the cloud pages show.
#include <QString>

class EnumCloudPlatform
{
public:
    enum Value { baiduCloud, mobile139, unknown };

    constexpr EnumCloudPlatform(Value value = unknown) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString toString() const; // "EnumCloudPlatform.baiduCloud"

private:
    Value m_value;
};

// Set by the page that opens a drive; read on the main UI thread.
class CloudPlatform
{
public:
    static EnumCloudPlatform platform;

    static bool isBaiduPlatform() { return platform == EnumCloudPlatform::baiduCloud; }
    static bool isMobilePlatform() { return platform == EnumCloudPlatform::mobile139; }
};
