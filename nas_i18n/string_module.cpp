/*
 * Ties each StringModule value to its package name and to the function that builds its root
 * object. Both public functions look up the same constant table by the enum's value, so its order
 * is what keeps a module and its texts together. Callers deal with the enum and TranslationsBase
 * and need none of the module headers included here.
 */
#include "nas_i18n/string_module.h"

#include "nas_aria2/src/i18n/strings.h"
#include "nas_cloud_drive/src/i18n/strings.h"
#include "nas_core/i18n/strings.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_login/src/i18n/strings.h"
#include "nas_m3u8/src/i18n/strings.h"
#include "nas_music/src/i18n/strings.h"
#include "nas_photo/src/i18n/strings.h"
#include "nas_picture/src/i18n/strings.h"
#include "nas_poster/src/i18n/strings.h"
#include "nas_samba/src/i18n/strings.h"
#include "nas_setting/src/i18n/strings.h"
#include "nas_task/src/i18n/strings.h"
#include "nas_video_player/src/i18n/strings.h"

namespace nas::i18n {

namespace {

// The builder is a plain function pointer, which lets the table be a compile-time constant.
struct ModuleEntry
{
    StringModule module;
    QStringView name;
    std::unique_ptr<TranslationsBase> (*build)(AppLocale);
};

// Gives the modules' factories one common signature. The factory is a template argument, so each
// use becomes a separate function whose result is converted to a pointer to the base class.
template<auto newTranslations>
std::unique_ptr<TranslationsBase> buildRoot(AppLocale locale)
{
    return newTranslations(locale);
}

// Rows must follow the order of the enum: StringModule::core has the value 2 and so takes the
// third row, "nas_core". A new module needs its enumerator, its place in kStringModules and a row
// here at the same position.
constexpr std::array<ModuleEntry, 14> kEntries{{
    {StringModule::aria2, u"nas_aria2", buildRoot<nas_aria2::i18n::newTranslations>},
    {StringModule::cloudDrive, u"nas_cloud_drive", buildRoot<nas_cloud_drive::i18n::newTranslations>},
    {StringModule::core, u"nas_core", buildRoot<nas_core::i18n::newTranslations>},
    {StringModule::fileManager, u"nas_file_manager", buildRoot<nas_file_manager::i18n::newTranslations>},
    {StringModule::login, u"nas_login", buildRoot<nas_login::i18n::newTranslations>},
    {StringModule::m3u8, u"nas_m3u8", buildRoot<nas_m3u8::i18n::newTranslations>},
    {StringModule::music, u"nas_music", buildRoot<nas_music::i18n::newTranslations>},
    {StringModule::photo, u"nas_photo", buildRoot<nas_photo::i18n::newTranslations>},
    {StringModule::picture, u"nas_picture", buildRoot<nas_picture::i18n::newTranslations>},
    {StringModule::poster, u"nas_poster", buildRoot<nas_poster::i18n::newTranslations>},
    {StringModule::samba, u"nas_samba", buildRoot<nas_samba::i18n::newTranslations>},
    {StringModule::setting, u"nas_setting", buildRoot<nas_setting::i18n::newTranslations>},
    {StringModule::task, u"nas_task", buildRoot<nas_task::i18n::newTranslations>},
    {StringModule::videoPlayer, u"nas_video_player", buildRoot<nas_video_player::i18n::newTranslations>},
}};

// The index is not checked against the row's `module` field or the table size, so `module` must be
// a declared enumerator.
const ModuleEntry &entryOf(StringModule module)
{
    return kEntries[static_cast<std::size_t>(module)];
}

} // namespace

QString moduleName(StringModule module)
{
    return entryOf(module).name.toString();
}

// Each call builds a new root that the caller owns; LocaleSettings does the caching.
std::unique_ptr<TranslationsBase> newModuleTranslations(StringModule module, AppLocale locale)
{
    return entryOf(module).build(locale);
}

} // namespace nas::i18n
