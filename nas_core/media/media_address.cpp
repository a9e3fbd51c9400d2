/*
 * Decides which addresses reach the engine and which protocols a playlist may use. Both work by
 * listing what is allowed, so an address that no branch accepts ends as nullopt, and
 * refusedAddressText words the error for it.
 */
#include "nas_core/media/media_address.h"

namespace media {

std::optional<QByteArray> engineTarget(const QUrl &address)
{
    if (!address.isValid())
        return std::nullopt;
    if (address.isLocalFile()) {
        // A path that does not start at the root ("file:edl:///…") would be read
        // by the engine as one of its own protocols.
        const QString path = address.toLocalFile();
        if (!path.startsWith(u'/'))
            return std::nullopt;
        // A file path goes out as plain UTF-8, so "/a b.mp3" keeps its space, while a web address
        // below is percent-encoded.
        return path.toUtf8();
    }
    const QString scheme = address.scheme().toLower();
    if ((scheme == u"http" || scheme == u"https") && !address.host().isEmpty())
        return address.toEncoded();
    return std::nullopt;
}

QByteArray demuxerOptions(bool localMedia)
{
    if (localMedia)
        return QByteArrayLiteral("protocol_whitelist=[udp,rtp,tcp,tls,data,file,http,https,crypto]");
    // Neither file nor data is listed, so a playlist from the network cannot pull in files of this
    // machine.
    return QByteArrayLiteral("protocol_whitelist=[http,https,tcp,tls,crypto,hls]");
}

QString refusedAddressText(const QUrl &address)
{
    if (address.isLocalFile())
        return QStringLiteral("The media player opens only http, https and local files by their full path");
    const QString scheme = address.scheme().isEmpty() ? QStringLiteral("(none)") : address.scheme();
    return QStringLiteral("The media player opens only http, https and local files, not the scheme ") + scheme;
}

} // namespace media
