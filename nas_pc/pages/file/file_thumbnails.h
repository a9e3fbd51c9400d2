#pragma once

// The device pictures of the rows a view shows: asked from the image cache
// when a row is painted, dropped when it scrolls away.
#include "nas_core/image/image_cache.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include <functional>

class FileThumbnails : public QObject
{
    Q_OBJECT

public:
    explicit FileThumbnails(std::function<void()> repaint, QObject *parent = nullptr);
    ~FileThumbnails() override;

    // The picture when it is here; otherwise asks for it once and gives null.
    QImage picture(const ImageRequest &request);
    // The picture of `key` came back null: it cannot be had.
    bool failed(const QString &key) const;
    // Called before a paint pass: what is not painted in it is let go after.
    void beginPass();
    void endPass();
    // Runs `paint`; a pass over the whole view (`whole`) lets go of what it did not paint.
    void paintPass(bool whole, const std::function<void()> &paint);
    // Forgets everything (the caches were cleared on the device's change).
    void clear();

private:
    std::function<void()> m_repaint;
    QHash<QString, QImage> m_pictures;
    QHash<QString, ImageCache::Ticket> m_pending;
    QSet<QString> m_painted;
    bool m_inPass = false;
};
