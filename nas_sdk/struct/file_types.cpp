/*
 * Converts between the device's texts and the file enumerations. Reading falls back to unknown for
 * a text without an exact match; writing indexes arrays by the enumerator's number, so each array
 * must follow its enum's declaration order.
 */
#include "nas_sdk/struct/file_types.h"

#include "nas_sdk/struct/enum_text.h"

#include <utility>

FileTypes FileTypes::from(QStringView text)
{
    if (text == u"PIC")
        return pic;
    if (text == u"VIDEO")
        return video;
    return unknown;
}

QString FileTypes::toString() const
{
    return enumTextForm("FileTypes", std::array{"pic", "video", "unknown"}, m_value);
}

QString FileOperation::text() const
{
    // Indexed without a bounds check, unlike enumTextForm, so a new enumerator needs its text
    // added here in the same position.
    static constexpr std::array texts{u"DUPLICATE", u"OVERRIDE", u"SKIP"};
    return QString::fromUtf16(texts[m_value]);
}

QString FileOperation::toString() const
{
    return enumTextForm("FileOperation", std::array{"duplicate", "override", "skip"}, m_value);
}

QString FileOptType::toString() const
{
    return enumTextForm("FileOptType", std::array{"moving", "copying", "deleted"}, m_value);
}

FormatStatus FormatStatus::from(QStringView text)
{
    // Two texts share rebooting, so 11 rows cover 10 known values, and "Reloading" comes back from
    // toString as "FormatStatus.rebooting".
    static constexpr std::array<std::pair<const char16_t *, Value>, 11> actions{{
        {u"Verifying", verifying},
        {u"Formatting", formatting},
        {u"Finished", finished},
        {u"Downloading", downloading},
        {u"Upgrading", upgrading},
        {u"Rebooting", rebooting},
        {u"Reloading", rebooting},
        {u"BuildDNES", buildDNES},
        {u"reStartWaiting", reStartWaiting},
        {u"Copying", copying},
        {u"Moving", moving},
    }};
    for (const auto &[action, value] : actions) {
        if (text == QStringView(action))
            return value;
    }
    return unknown;
}

QString FormatStatus::toString() const
{
    // The value unknown is 10 and picks the eleventh name.
    return enumTextForm("FormatStatus",
                        std::array{"verifying", "formatting", "finished", "downloading", "upgrading", "rebooting",
                                   "buildDNES", "reStartWaiting", "copying", "moving", "unknown"},
                        m_value);
}
