/*
 * Checks which icon, centring and picture request share::getImage gives an entry. Each table row
 * holds the JSON of one entry, which entry() completes and turns into an item; a single loop then
 * compares the resulting image with the row.
 */
#include "nas_pc/pages/file/file_icon.h"
#include "nas_sdk/struct/file_item.h"

#include <gtest/gtest.h>

namespace {

SdkFileItem entry(Json json)
{
    // A path is filled in only when the case names none, since the picture and video cases depend
    // on their own extension.
    if (!json.contains("absolute_path"))
        json["absolute_path"] = "/a/x";
    json["uname"] = "alice";
    return SdkFileItem(json);
}

struct IconCase
{
    const char *name;
    Json json;
    const char *asset;
    // Set for both USB cases, even for the folder inside a drive, which has the normal folder
    // icon.
    bool centred = false;
    const char *pictureKind = ""; // "thumbHigh", "origin" or none
};

TEST(FileIcon, FollowsTheRulesInOrder)
{
    // Entries with several flags pin the precedence: is_dual with is_sys_dir gives the system
    // icon, while is_dual with is_shared gives a combined one. Pictures carry no file_ext_name
    // here, so "/p/a.JPG" reaches icon_t_jpg through its path, whatever the case of its letters.
    const std::vector<IconCase> cases{
        {"plain folder", {{"is_file", false}}, "file/icon_file_normal"},
        {"shared system folder", {{"is_file", false}, {"is_sys_dir", true}, {"is_shared", true}},
         "file/icon_downloaded_and_share"},
        {"dual and shared", {{"is_file", false}, {"is_dual", true}, {"is_shared", true}}, "file/icon_dual_and_shared"},
        {"dual system folder", {{"is_file", false}, {"is_dual", true}, {"is_sys_dir", true}}, "file/icon_file_system"},
        {"dual folder", {{"is_file", false}, {"is_dual", true}}, "file/icon_file_dual"},
        {"shared folder", {{"is_file", false}, {"is_shared", true}}, "file/icon_share_file"},
        {"system folder", {{"is_file", false}, {"is_sys_dir", true}}, "file/icon_file_system"},
        {"USB drive of the root", {{"is_file", false}, {"is_usb", true}, {"file_path", "/"}}, "file/icon_file_usb", true},
        {"folder inside a drive", {{"is_file", false}, {"is_usb", true}, {"file_path", "/sdb1"}},
         "file/icon_file_normal", true},
        {"document", {{"is_file", true}, {"file_type", "DOC"}, {"file_ext_name", "pdf"}}, "filelogo/icon_t_pdf"},
        {"picture", {{"is_file", true}, {"file_type", "PIC"}, {"absolute_path", "/p/a.JPG"}}, "filelogo/icon_t_jpg",
         false, "thumbHigh"},
        {"animated picture in upper case", {{"is_file", true}, {"file_type", "PIC"}, {"absolute_path", "/p/A.GIF"}},
         "filelogo/icon_default_image", false, "origin"},
        {"video", {{"is_file", true}, {"file_type", "VIDEO"}, {"absolute_path", "/v/a.mp4"}}, "filelogo/icon_default_video",
         false, "thumbHigh"},
        {"bin entry names its kind ftype", {{"is_file", true}, {"ftype", "PIC"}, {"absolute_path", "/p/b.png"}},
         "filelogo/icon_t_png", false, "thumbHigh"},
    };
    for (const auto &c : cases) {
        const FileImage image = share::getImage(entry(c.json));
        EXPECT_EQ(image.asset, QString::fromLatin1(c.asset)) << c.name;
        EXPECT_EQ(image.centred, c.centred) << c.name;
        // Looks at the first character of the kind, so a case that names no kind expects no
        // picture.
        EXPECT_EQ(image.picture.has_value(), *c.pictureKind != 0) << c.name;
        // The check above does not stop the test, so a missing picture must not be dereferenced
        // here.
        if (image.picture) {
            EXPECT_TRUE(image.picture->key.startsWith(QString::fromLatin1(c.pictureKind) + u':')) << c.name;
            EXPECT_FALSE(image.picture->key.contains(u"sid")) << c.name;
            EXPECT_EQ(image.picture->size, QSize(76, 76)) << c.name;
        }
    }
}

} // namespace
