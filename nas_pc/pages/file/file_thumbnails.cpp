/*
 * Holds pictures by request key between paints, with a ticket for each one still awaited. During a
 * whole-view pass picture() notes the keys it is asked for, and endPass() cancels or drops the
 * rest; a partial pass drops nothing.
 */
#include "nas_pc/pages/file/file_thumbnails.h"

#include <memory>

FileThumbnails::FileThumbnails(std::function<void()> repaint, QObject *parent)
    : QObject(parent)
    , m_repaint(std::move(repaint))
{
}

FileThumbnails::~FileThumbnails()
{
    clear();
}

QImage FileThumbnails::picture(const ImageRequest &request)
{
    // Noted before the lookups, so that pictures already held or still awaited also survive
    // endPass().
    if (m_inPass)
        m_painted.insert(request.key);
    const auto found = m_pictures.constFind(request.key);
    if (found != m_pictures.constEnd())
        return *found;
    if (m_pending.contains(request.key))
        return {};
    const QString key = request.key;
    // The cache answers from memory while still inside request(); later answers repaint.
    const auto later = std::make_shared<bool>(false);
    // Shared with the callback, which may run after this method has returned.
    const auto immediate = std::make_shared<QImage>();
    const ImageCache::Ticket ticket = ImageCache::instance().request(request, this, [this, key, later, immediate](const QImage &image) {
        if (!*later) {
            *immediate = image;
            return;
        }
        m_pending.remove(key);
        m_pictures.insert(key, image);
        m_repaint();
    });
    // Ticket 0 is taken as answered within the call. A null image is stored too: failed() reads
    // it, and it is not asked for again while held.
    if (ticket == 0) {
        m_pictures.insert(key, *immediate);
        return *immediate;
    }
    *later = true;
    m_pending.insert(key, ticket);
    return {};
}

bool FileThumbnails::failed(const QString &key) const
{
    // A key still awaited or never asked for has not failed.
    const auto found = m_pictures.constFind(key);
    return found != m_pictures.constEnd() && found->isNull();
}

void FileThumbnails::beginPass()
{
    m_inPass = true;
    m_painted.clear();
}

void FileThumbnails::endPass()
{
    m_inPass = false;
    // If rows 1 to 20 were held and this pass painted 5 to 25, rows 1 to 4 go.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (m_painted.contains(it.key())) {
            ++it;
            continue;
        }
        ImageCache::instance().cancel(it.value());
        it = m_pending.erase(it);
    }
    for (auto it = m_pictures.begin(); it != m_pictures.end();)
        it = m_painted.contains(it.key()) ? std::next(it) : m_pictures.erase(it);
}

void FileThumbnails::clear()
{
    for (const auto ticket : std::as_const(m_pending))
        ImageCache::instance().cancel(ticket);
    m_pending.clear();
    m_pictures.clear();
}

void FileThumbnails::paintPass(bool whole, const std::function<void()> &paint)
{
    // Only a pass over the whole viewport tells which pictures scrolled away.
    if (whole)
        beginPass();
    paint();
    if (whole)
        endPass();
}
