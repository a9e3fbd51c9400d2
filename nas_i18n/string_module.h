#pragma once

#include "nas_i18n/app_locale.h"
#include "nas_i18n/translations.h"

#include <array>
#include <memory>

namespace nas::i18n {

// The fourteen string-table modules; each keeps its own tables.
enum class StringModule {
    aria2,
    cloudDrive,
    core,
    fileManager,
    login,
    m3u8,
    music,
    photo,
    picture,
    poster,
    samba,
    setting,
    task,
    videoPlayer,
};

inline constexpr std::array<StringModule, 14> kStringModules{
    StringModule::aria2,   StringModule::cloudDrive, StringModule::core,   StringModule::fileManager,
    StringModule::login,   StringModule::m3u8,       StringModule::music,  StringModule::photo,
    StringModule::picture, StringModule::poster,     StringModule::samba,  StringModule::setting,
    StringModule::task,    StringModule::videoPlayer,
};

// The package name of a module ("nas_file_manager").
QString moduleName(StringModule module);

// Constructs a module's root object of one language.
std::unique_ptr<TranslationsBase> newModuleTranslations(StringModule module, AppLocale locale);

} // namespace nas::i18n
