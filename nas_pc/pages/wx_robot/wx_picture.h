#pragma once

#include "nas_core/image/image_cache.h"

#include <QImage>
#include <QWidget>

#include <optional>

// A picture of a message card, loaded through the image cache: covering or
// fitted into its box, optionally blurred under a grey veil, with rounded
// corners and a fall-back picture or the unknown-file icon when it fails.
class WxPicture : public QWidget
{
    Q_OBJECT

public:
    enum class Fit { cover, contain };
    enum class OnFailure { icon, nothing };

    struct Look
    {
        Fit fit = Fit::cover;
        qreal radius = 8;
        int blur = 0;        // a soft copy behind a veil, for back layers
        int veilAlpha = 0;   // 0..255 of light grey over the blur
        // A band of this height along the bottom where the picture is blurred,
        // for a caption written over it.
        int frostedBandHeight = 0;
        OnFailure onFailure = OnFailure::icon;
    };

    WxPicture(std::optional<ImageRequest> request, Look look, QWidget *parent = nullptr);
    ~WxPicture() override;

    // Asked for when the first one fails.
    void setFallback(ImageRequest request) { m_fallback = std::move(request); }
    bool failed() const { return m_failed; }
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load(const ImageRequest &request);

    Look m_look;
    std::optional<ImageRequest> m_fallback;
    ImageCache::Ticket m_ticket = 0;
    QImage m_image;
    bool m_failed = false;
};

// A device picture of `path` in one of the sizes the device serves.
enum class DevicePictureKind { thumbnail, thumbnailHigh, normal, origin };
ImageRequest devicePicture(const QString &path, const QString &uname, DevicePictureKind kind, QSize size);
