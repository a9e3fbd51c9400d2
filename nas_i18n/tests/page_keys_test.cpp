// Every key that the pages and the SDK read by name resolves in both
// languages, with the kind (text or template) and parameters they call it
// with, and the English text the pages quote.
#include "nas_i18n/string_module.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using nas::i18n::AppLocale;
using nas::i18n::StringModule;

namespace {

// One list of keys for one module. Key is a bare path where only presence matters and QuotedKey
// where the wording is checked too. The tests take it apart with structured bindings, which go by
// position, so module has to stay first and keys second.
template <class Key>
struct ModuleKeys
{
    // Part of the address of every key below it: the same path may stand in another module with a
    // text of its own, so a key moved to another module has to move to that module's list as well.
    StringModule module;
    // With QStringView the list holds views that own nothing. That works because the entries are
    // string literals, which last for the whole program; a view of a temporary QString would
    // dangle before the tests run.
    std::vector<Key> keys;
};

// Keys read by name for a plain text.
const ModuleKeys<QStringView> namedKeys[] = {
    {StringModule::fileManager,
     {
         u"common.incorrectVerificationCode",
         u"common.userNameOrPasswordIncorrect",
         u"common.fileAlreadyExists",
         u"common.disableUserFirst",
         u"common.disablePeriodNotReached",
         u"common.externalServiceRequestError",
         u"common.parameterInvalid",
         u"common.redisError",
         u"common.initSystemPleaseWait",
         u"common.databaseError",
         u"common.loginExpired",
         u"common.diskIsFullReplaceDisk",
         u"common.deviceCannotBeConnected",
         u"mine.passwordInvalid",
         u"mine.notFound",
         u"mine.unregisteredAccount",
         u"mine.haveNoAuthority",
         u"mine.incorrectOriginalPassword",
         u"mine.userAlreadyExists",
         u"mine.internalServerError",
         u"mine.failedStartSambaService",
         u"mine.systemConfigurationMismatch",
         u"mine.resourceNotFound",
         u"mine.accountDisabled",
         u"mine.videoStreamingLinkHasCopy",
         u"photo.method",
     }},
    {StringModule::core,
     {
         u"errorCode.incorrectVerificationCode",
         u"errorCode.passwordInvalid",
         u"errorCode.notFound",
         u"errorCode.unregisteredAccount",
         u"errorCode.haveNoAuthority",
         u"errorCode.userNameOrPasswordIncorrect",
         u"errorCode.incorrectOriginalPassword",
         u"errorCode.userAlreadyExists",
         u"errorCode.fileAlreadyExists",
         u"errorCode.disableUserFirst",
         u"errorCode.disablePeriodNotReached",
         u"errorCode.externalServiceRequestError",
         u"errorCode.internalServerError",
         u"errorCode.parameterInvalid",
         u"errorCode.failedStartSambaService",
         u"errorCode.systemConfigurationMismatch",
         u"errorCode.redisError",
         u"errorCode.initSystemPleaseWait",
         u"errorCode.databaseError",
         u"errorCode.deviceCannotBeConnected",
         u"errorCode.resourceNotFound",
         u"errorCode.diskIsFullReplaceDisk",
         u"errorCode.loginExpired",
     }},
};

// Plain texts whose English wording the pages quote.
struct QuotedKey
{
    // The whole dotted path, matched exactly. Case and spaces count, and a prefix such as "poster"
    // alone would not resolve.
    QStringView path;
    // Compared character by character with the English table, so punctuation has to be copied as
    // it stands: "Average：" ends in a full-width colon, "Volume:" in an ordinary one, and "Logging
    // in.." has two dots. Chinese wording is not compared.
    QString english;
};
const ModuleKeys<QuotedKey> quotedKeys[] = {
    {StringModule::fileManager,
     {
         {u"mine.databaseReadWriteFailed", u"Database read/write failed"_s},
         {u"mine.diskSpaceIsLow", u"Disk space is low. Please clear space, restart the app, and try again."_s},
         {u"mine.fileDoesNotExist", u"File does not exist"_s},
         {u"cloud.addCloudStorage", u"Add cloud storage"_s},
         {u"cloud.afterLoggingIn", u"After logging in, you can import content from Baidu Cloud to Quelbar Vexor"_s},
         {u"cloud.afterLoggingInMobile", u"After logging in, you can import content from Mobile cloud to Tarnwick, or export content from Tarnwick to Mobile cloud"_s},
         {u"cloud.baiduCloud", u"Baidu Cloud"_s},
         {u"cloud.baiduNetDiskTips", u"Baidu NetDisk Tips"_s},
         {u"cloud.createTask", u"Create task..."_s},
         {u"cloud.downloadFailed", u"DownloadFailed"_s},
         {u"cloud.downloadTo", u"Download to QuelbarVexor"_s},
         {u"cloud.failedCreateTask", u"Failed to create task"_s},
         {u"cloud.loggingIn", u"Logging in.."_s},
         {u"cloud.mobileCloud", u"Mobile cloud"_s},
         {u"cloud.pleaseLoginBaiduCloud", u"Please log in to your Baidu cloud account"_s},
         {u"cloud.pleaseLoginMobileCloud", u"Please log in to your Mobile cloud account"_s},
         {u"cloud.saveFileTo", u"Save file to"_s},
         {u"cloud.selectFileOrFolderToDownload", u"Select file/folder to download."_s},
         {u"cloud.transferLimitReached", u"Transfer limit reached. Complete current task first."_s},
         {u"common.alreadyUploaded", u"Uploaded"_s},
         {u"common.autoSelect", u"Auto select"_s},
         {u"common.beCalculating", u"Calculating"_s},
         {u"common.cancel", u"Cancel"_s},
         {u"common.carefullyDelete", u"Please delete it carefully and find it in the recycle bin within 90 days"_s},
         {u"common.confirm", u"Confirm"_s},
         {u"common.copy", u"Copy"_s},
         {u"common.creationTime", u"Create time"_s},
         {u"common.delete", u"Delete"_s},
         {u"common.details", u"Details"_s},
         {u"common.disableAudio", u"Disable Audio"_s},
         {u"common.disableSubtitles", u"Disable subtitles"_s},
         {u"common.download", u"Download"_s},
         {u"common.fileLocation", u"File Location"_s},
         {u"common.fileSize", u"File Size"_s},
         {u"common.loadedSuccess", u"Loaded successfully."_s},
         {u"common.modificationTime", u"Modification time"_s},
         {u"common.more", u"More"_s},
         {u"common.name", u"Name"_s},
         {u"common.note", u"Tips"_s},
         {u"common.ok", u"OK"_s},
         {u"common.onTheFirstOne", u"On the first one"_s},
         {u"common.onTheLastOne", u"On the last one"_s},
         {u"common.playError", u"Play error,check network"_s},
         {u"common.reminder", u"Reminder"_s},
         {u"common.resolution", u"Resolution"_s},
         {u"common.shootingLocation", u"Shooting location"_s},
         {u"common.shootingTerminal", u"Shooting device"_s},
         {u"common.size", u"Size"_s},
         {u"common.switching", u"Switching ..."_s},
         {u"common.switchingToNext", u"Switching to next ..."_s},
         {u"common.switchingToPrevious", u"Switching to previous ..."_s},
         {u"common.unknown", u"Unknown"_s},
         {u"common.videoIsLoading", u"Video is loading..."_s},
         {u"common.volume", u"Volume:"_s},
         {u"file.checkLocalFileExists", u"Check if the local file exists"_s},
         {u"file.copySuccess", u"Copy successfully"_s},
         {u"file.searching", u"Searching"_s},
         {u"file.shortcutCreatedSuccess", u"Favorite created successfully"_s},
         {u"file.successfulMove", u"Move successful"_s},
         {u"lately.successfullyDeleted", u"Delete successful"_s},
         {u"login.live", u"Live"_s},
         {u"login.onTheFirstOne", u"On the first one"_s},
         {u"login.onTheLastOne", u"On the last one"_s},
         {u"main.recommended", u"Recommend"_s},
         {u"mine.audioTrack", u"Audio track"_s},
         {u"mine.completed", u"Completed"_s},
         {u"mine.connectionTimeOut", u"Connection timed out"_s},
         {u"mine.copyPlayerStream", u"Copy the play stream"_s},
         {u"mine.currentLocation", u"Current location："_s},
         {u"mine.decompressionSuccess", u"Decompression successful"_s},
         {u"mine.detail", u"Detail"_s},
         {u"mine.downloaded", u"Downloaded"_s},
         {u"mine.downloading", u"Downloading"_s},
         {u"mine.episodes", u"Episodes"_s},
         {u"mine.failedRetrieveVideoStreamInfo", u"Failed to retrieve video stream information"_s},
         {u"mine.invalidRequestURL", u"Invalid request URL"_s},
         {u"mine.loadingSubtitles", u"Loading subtitles"_s},
         {u"mine.localitySize", u"Locality size"_s},
         {u"mine.mediaResourceNotFound", u"Media resource not found"_s},
         {u"mine.original", u"Original"_s},
         {u"mine.paused", u"Paused"_s},
         {u"mine.playbackAddressUnavailable", u"Playback address unavailable"_s},
         {u"mine.playlist", u"Playlist"_s},
         {u"mine.reminder", u"Reminder"_s},
         {u"mine.selectAudiosTrack", u"Select audios track"_s},
         {u"mine.selectSubtitles", u"Select subtitles"_s},
         {u"mine.serverTranscoderIsNotSupported", u"The server transcoder is not supported"_s},
         {u"mine.status", u"Status"_s},
         {u"mine.subtitles", u"Subtitles"_s},
         {u"mine.taskIsCreatedSuccessfully", u"The task is created successfully"_s},
         {u"mine.unableToOpenTheStream", u"Unable to open the stream"_s},
         {u"mine.useExternalPlayer", u"Play with external player"_s},
         {u"onlineDownload.operation", u"Operation"_s},
         {u"photo.all", u"All"_s},
         {u"photo.hereYouWillPic", u"Here you will see the pictures and videos that your phone automatically or manually backs up to your device"_s},
         {u"photo.photo", u"photos"_s},
         {u"photo.scanCodeDownloadAPP", u"Scan code to download QuelbarVexor APP"_s},
         {u"photo.video", u"videos"_s},
         {u"poster.addChangeSource", u"Add/Change source"_s},
         {u"poster.addChinaMobileCloudStorage", u"Add CMCC Storage (No Speed Limit)"_s},
         {u"poster.addContent", u"Add content"_s},
         {u"poster.addLocalDir", u"Add local Directory"_s},
         {u"poster.addPosterContent", u"Add poster content"_s},
         {u"poster.addScraperPoster", u"Add scraper poster"_s},
         {u"poster.all", u"All"_s},
         {u"poster.average", u"Average："_s},
         {u"poster.cast", u"Cast："_s},
         {u"poster.cloudStorage", u"Cloud storage"_s},
         {u"poster.collect", u"Collect"_s},
         {u"poster.collected", u"Collected"_s},
         {u"poster.contentType", u"Content type"_s},
         {u"poster.dirAddedSuccessfully", u"Directory added successfully"_s},
         {u"poster.director", u"Director："_s},
         {u"poster.episodeDes", u"Episode description"_s},
         {u"poster.languagePreference", u"language Preference"_s},
         {u"poster.movies", u"Movies"_s},
         {u"poster.nasStorage", u"NAS storage"_s},
         {u"poster.noAvailablePoster", u"No available poster to display"_s},
         {u"poster.noSubdir", u"No subdirectories"_s},
         {u"poster.notMatched", u"Not matched"_s},
         {u"poster.panLoginFailure", u"Mobile cloud drive login expired, please log in again"_s},
         {u"poster.path", u"Path："_s},
         {u"poster.pathRootDir", u"Path:Root directory"_s},
         {u"poster.play", u"Play"_s},
         {u"poster.recentlyViewed", u"Recent"_s},
         {u"poster.relatedFilms", u"Related films"_s},
         {u"poster.selectDirectory", u"Please select the directory to scrape"_s},
         {u"poster.selectDirForPosters", u"Select a directory for posters"_s},
         {u"poster.tvShows", u"Tv"_s},
         {u"task.allStarted", u"Resume all"_s},
         {u"task.cancelAll", u"Cancel all"_s},
         {u"task.cancelled", u"Cancelled"_s},
         {u"task.cancelTask", u"Cancel task"_s},
         {u"task.clearAll", u"Clear all"_s},
         {u"task.confirmCancelAll", u"Confirm cancel all?"_s},
         {u"task.confirmClear", u"Confirm clear?"_s},
         {u"task.confirmRemoveTask", u"Confirm remove task?"_s},
         {u"task.confirmStopTask", u"Confirm stop task?"_s},
         {u"task.copying", u"Copying"_s},
         {u"task.deleting", u"Deleting"_s},
         {u"task.downloadComplete", u"Download complete"_s},
         {u"task.downloadList", u"Download"_s},
         {u"task.extracting", u"Extracting..."_s},
         {u"task.fileOpt", u"File handling"_s},
         {u"task.finishedList", u"Finished"_s},
         {u"task.moving", u"Moving"_s},
         {u"task.pauseAll", u"Pause all"_s},
         {u"task.replace", u"Override"_s},
         {u"task.skip", u"Skip"_s},
         {u"task.stopTask", u"Stop task"_s},
         {u"task.uploadList", u"Upload"_s},
     }},
    {StringModule::task,
     {
         {u"task.unknownError", u"Unknown error"_s},
         {u"task.sourceFileDoesNotExist", u"The source file does not exist."_s},
         {u"task.serverError", u"Server error, please try again."_s},
         {u"task.networkError", u"Network error, please try again."_s},
         {u"task.diskSpaceInsufficient", u"Disk(s) space is insufficient."_s},
         {u"task.resourceAlreadyExists", u"Resource already exists"_s},
         {u"task.networkDisconnect", u"Network error, please check device network."_s},
         {u"task.uploadList", u"Upload"_s},
         {u"task.downloadList", u"Download"_s},
         {u"task.finishedList", u"Finished"_s},
         {u"task.fileOpt", u"File handling"_s},
         {u"mine.connectionError", u"The network is not available and is trying to reconnect"_s},
         {u"mine.deviceCannotBeConnected", u"Unable to connect to the device, please check if the device is running properly."_s},
     }},
};

// Templates by the parameters they are called with.
struct TemplateKeys
{
    // A module may head several groups, because the groups are split by parameter list and not by
    // module.
    StringModule module;
    // Order matters here. The list is compared as a sequence with parameterNames(), so {link,
    // appName} would fail if written as {appName, link}, even though format() accepts its
    // arguments in any order.
    std::vector<QStringView> parameters;
    // Every path in the group must have exactly the group's parameters. A template that gains or
    // loses one no longer fits and needs a group with the new list.
    std::vector<QStringView> paths;
};
// Only names are checked here, not the finished sentences, so a reworded template passes as long
// as its parameters stay. A renamed parameter fails, and it should: format() returns nullopt for a
// name it does not know, so a page still passing the old name would get no text. Similar meanings
// do not share a name either: mine.hour takes h, and task.remaining takes time.
const TemplateKeys templateKeys[] = {
    {StringModule::fileManager,
     {u"phone"},
     {u"login.smsReceivedPhone", u"mine.accountDisabledCannotBeUsed"}},
    {StringModule::fileManager,
     {u"num"},
     {u"file.folderBeingOperated", u"file.targetContainsSameFileReplacement", u"common.areYouSureDelete",
      u"mine.completeFiles", u"mine.remainingFiles", u"mine.deletingFiles", u"poster.episode", u"poster.numEpisodes",
      u"task.otherFiles"}},
    {StringModule::fileManager,
     {u"day"},
     {u"mine.remainingDays"}},
    {StringModule::fileManager,
     {u"link", u"appName"},
     {u"mine.clickDownloadApp"}},
    {StringModule::fileManager,
     {u"checkTime"},
     {u"mine.usageIsStatistics"}},
    {StringModule::fileManager,
     {u"h"},
     {u"mine.hour"}},
    {StringModule::fileManager,
     {u"slotNum"},
     {u"mine.availableDiskSlot", u"mine.usedDiskSlog"}},
    {StringModule::fileManager,
     {u"time"},
     {u"task.remaining"}},
    {StringModule::fileManager,
     {u"before", u"after"},
     {u"file.changeFileExtensionFromTo"}},
    {StringModule::fileManager,
     {u"otherUser"},
     {u"file.otherShared"}},
    {StringModule::fileManager,
     {u"year"},
     {u"poster.year"}},
};

// The key resolves in both languages: a template with these parameters or a
// text that is not empty, and in English the quoted text when there is one.
void expectResolves(StringModule module, QStringView path, const std::vector<QStringView> &parameters,
                    const std::optional<QString> &english)
{
    // Every key runs through the same assertions, so this module/path label is the only thing in a
    // failure message that tells which key was meant.
    SCOPED_TRACE((nas::i18n::moduleName(module) + u'/' + path.toString()).toStdString());
    // The parameters are checked for each locale, so a translation that drops or renames one fails
    // although the English entry is right.
    for (AppLocale locale : nas::i18n::kAppLocales) {
        // The root is built afresh for this key and locale, apart from any LocaleRuntime, so no
        // current language matters and the Chinese table needs no earlier load or switch. The
        // result is dereferenced at once, so it must not be null for any module listed above. The
        // local keeps the table alive while the value read from it is in use.
        const auto root = nas::i18n::newModuleTranslations(module, locale);
        const auto value = (*root)[path];
        // Needed before value is dereferenced. ASSERT returns from this helper only: the remaining
        // locales of this key are skipped, but the calling loop goes on, so one run reports every
        // missing key.
        ASSERT_TRUE(value);
        // Held in a local so that begin() and end() below come from the same object; two separate
        // calls could give iterators of two different containers.
        const auto names = value->parameterNames();
        // This also checks the kind. The plain lists pass an empty vector, so a text that has
        // become a template with num gives {num} and fails. The other way round, a template turned
        // into a plain text has no names left to match {num}.
        EXPECT_EQ(std::vector<QStringView>(names.begin(), names.end()), parameters);
        // Templates are left out because their text() is empty by design and would fail here every
        // time. For a plain text an empty string counts as a missing translation. A key that is
        // meant to be empty, such as the English login.equipmentType of the core module, can
        // therefore not be put in these lists.
        if (!value->isTemplate()) {
            EXPECT_FALSE(value->text().isEmpty());
        }
        // The optional tells "no wording to compare" from a wording that happens to be empty. In
        // the Chinese pass the quote is ignored: for common.cancel the English text must be
        // "Cancel", while the Chinese one only has to be non-empty and without parameters.
        if (locale == AppLocale::en && english) {
            EXPECT_EQ(value->text(), *english);
        }
    }
}

// The weakest of the three checks: the key exists, takes no parameters and is not empty. The
// wording is free to change without touching this file.
TEST(PageKeys, NamedTextsResolveInBothLanguages)
{
    // The second binding takes the member called keys; only its position counts, not its name.
    for (const auto &[module, paths] : namedKeys) {
        for (QStringView path : paths)
            expectResolves(module, path, {}, std::nullopt);
    }
}

// Does all that the named test does and compares the English wording as well, so a key listed with
// its quote needs no second entry in the plain list.
TEST(PageKeys, QuotedTextsReadAsThePagesQuoteThem)
{
    for (const auto &[module, keys] : quotedKeys) {
        // Bound by reference, since each entry owns a QString. The quote turns into an engaged
        // optional in the call, and that is what switches the comparison on.
        for (const QuotedKey &key : keys)
            expectResolves(module, key.path, {}, key.english);
    }
}

// No quote is passed, as a template has no plain text to compare. The finished sentences of
// several of these keys are checked with real arguments in the lookup tests.
TEST(PageKeys, TemplatesTakeTheirParameters)
{
    for (const TemplateKeys &group : templateKeys) {
        // The same parameter list goes in for every path of the group. For the num group that
        // means nine keys, each needing exactly {num} in every locale.
        for (QStringView path : group.paths)
            expectResolves(group.module, path, group.parameters, std::nullopt);
    }
}

} // namespace
