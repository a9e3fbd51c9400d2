#pragma once

// The pages of the settings home that other packages build, as named
// placeholders, for the screenshot programs: each program puts its own
// page in its place.
#include "nas_core/router/route_pages.h"
#include "nas_pc/pages/setting/setting_home_page.h"

inline SettingHostedPages hostedPlaceholders()
{
    const auto placeholder = [](const char *title) {
        return [title] { return newPlaceholderPage(QString::fromLatin1(title)); };
    };
    return {placeholder("MineAccountPage"), placeholder("DeviceManagerPage"), placeholder("SambaPage"),
            placeholder("NetworkSettingPage")};
}
