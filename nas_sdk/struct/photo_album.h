#pragma once

// The device's photo album, expanded from its compressed reply into a compact
// store: the texts of all entries share a few large blocks, so that an album
// of 100,000 photos costs about twice its reply in memory.
#include "nas_sdk/struct/object.h"
#include "nas_sdk/struct/photo.h"

#include <QByteArrayView>

#include <memory>
#include <string_view>

class SdkPhotoAlbum
{
public:
    SdkPhotoAlbum();

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // A model over the entry's keys "absolute_path", "create_time", "has_livp",
    // "file_type" and "duration" (each left out when at its default).
    SdkPhotoRemote at(qsizetype index) const;
    SdkPhotoRemote operator[](qsizetype index) const { return at(index); }
    QList<SdkPhotoRemote> toList() const;
    // One key of an entry without building its model, for passes over the whole album.
    QString pathAt(qsizetype index) const;
    std::string_view createTimeAt(qsizetype index) const; // UTF-8
    FileTypes fileTypeAt(qsizetype index) const;
    bool livpAt(qsizetype index) const;
    qint64 durationAt(qsizetype index) const; // -1 when missing

    class const_iterator
    {
    public:
        SdkPhotoRemote operator*() const { return m_album->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        friend class SdkPhotoAlbum;
        const_iterator(const SdkPhotoAlbum *album, qsizetype index) : m_album(album), m_index(index) {}
        const SdkPhotoAlbum *m_album;
        qsizetype m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The album reader over a reply's data: the five parallel arrays
    // "absolute_pathL", "create_timeL", "file_typeL", "has_livpL" and
    // "durationL". Null reads as an empty album. Throws JsonTypeError for a
    // data that is not an object or a compressed text that cannot be expanded,
    // std::out_of_range for an array shorter than "absolute_pathL".
    static SdkPhotoAlbum fromJson(const Json &data);

    // A whole reply body decoded like SdkResponse::decode with fromJson as the
    // reader, but streamed: the reply never exists as a JSON tree. Never throws;
    // every malformed reply gives status false, msg "" and an empty album.
    static SdkResponse<SdkPhotoAlbum> decodeReply(QByteArrayView body) noexcept;

    QString toString() const;
    friend bool operator==(const SdkPhotoAlbum &a, const SdkPhotoAlbum &b);

    struct Store;

private:
    friend class AlbumBuilder;
    explicit SdkPhotoAlbum(std::shared_ptr<const Store> store);

    std::shared_ptr<const Store> m_store;
};
size_t qHash(const SdkPhotoAlbum &album, size_t seed = 0);
