/*
 * Gives a viewer one way to read and rename the different kinds of record held in a variant. Most
 * reads go through playable(), which is null for a record that is not a PlayableItem; a
 * poster-wall film is such a record, so the methods here either ask about it first or test the
 * pointer. rename writes through mutableObject, or into the nested image of a chat-robot message.
 */
#include "nas_pc/pages/preview/player_item.h"

#include "nas_core/utils/regexp_util.h"

using namespace Qt::StringLiterals;

const PlayableItem *PlayerItem::playable() const
{
    return std::visit(
        [](const auto &record) -> const PlayableItem * {
            // Decided at compile time for each alternative. The pointer leads into this item, so
            // it is good only until the item is changed or destroyed.
            if constexpr (std::is_base_of_v<PlayableItem, std::decay_t<decltype(record)>>)
                return &record;
            else
                return nullptr;
        },
        m_record);
}

const SdkObject &PlayerItem::object() const
{
    return std::visit([](const auto &record) -> const SdkObject & { return record; }, m_record);
}

SdkObject &PlayerItem::mutableObject()
{
    return std::visit([](auto &record) -> SdkObject & { return record; }, m_record);
}

bool PlayerItem::isFileRecord() const
{
    return std::visit([](const auto &record) { return std::is_base_of_v<SdkFileItem, std::decay_t<decltype(record)>>; },
                      m_record);
}

std::optional<SdkFileItem> PlayerItem::fileRecord() const
{
    return std::visit(
        [](const auto &record) -> std::optional<SdkFileItem> {
            // Copies just the SdkFileItem part, so a derived record loses its own type.
            if constexpr (std::is_base_of_v<SdkFileItem, std::decay_t<decltype(record)>>)
                return SdkFileItem(record);
            else
                return std::nullopt;
        },
        m_record);
}

QString PlayerItem::absolutePath() const
{
    if (const auto *film = as<SdkFilmsDetailList>())
        return film->absolutePath();
    return playable()->absolutePath();
}

QString PlayerItem::uname() const
{
    const PlayableItem *item = playable();
    return item ? item->uname() : QString();
}

bool PlayerItem::livp() const
{
    const PlayableItem *item = playable();
    return item && item->livp();
}

bool PlayerItem::isPicture() const
{
    const PlayableItem *item = playable();
    return item && item->fileType() == FileTypes::pic;
}

bool PlayerItem::playsAsVideo() const
{
    if (isFilm())
        return true;
    // A message goes by its message type, not by file type as the other device records do.
    if (const auto *message = as<SdkWxMsgListItem>())
        return message->msgtype() == u"video"_s;
    return playable()->fileType() == FileTypes::video;
}

QString PlayerItem::title() const
{
    if (const auto *film = as<SdkFilmsDetailList>())
        return film->title().isEmpty() ? film->name() : film->title();
    return FixAutoLines::fixAutoLines(playable()->fileName());
}

namespace {

QString pathWithLastSegment(const QString &path, const QString &name)
{
    // /a/old.jpg with new.jpg gives /a/new.jpg; with no slash, lastIndexOf is -1 and the name
    // alone remains.
    return path.left(path.lastIndexOf(u'/') + 1) + name;
}

} // namespace

void PlayerItem::rename(const QString &newName)
{
    if (newName.isEmpty())
        return;
    if (auto *message = std::get_if<SdkWxMsgListItem>(&m_record)) {
        // The message keeps its file under "image".
        Json image = message->getMap("image");
        if (!image.is_object())
            return;
        image["absolute_path"] = pathWithLastSegment(message->absolutePath(), newName);
        image["file_name"] = newName;
        message->set("image", std::move(image));
        return;
    }
    SdkObject &object = mutableObject();
    object.set("absolute_path", pathWithLastSegment(object.getString("absolute_path"), newName));
    // A share entry is a file record too, so it is tested first; otherwise the name would land
    // under file_name. Kinds matched by neither test get just the new path.
    if (as<SdkShareListItem>())
        object.set("name", newName);
    else if (isFileRecord() || as<SdkShortcutItem>())
        object.set("file_name", newName);
}
