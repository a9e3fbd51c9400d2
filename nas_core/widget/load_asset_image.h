#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

class QPainter;

#include <optional>

enum class ImageFormat { png, jpg, gif, webp };

// The file extension of an image format: "png", "jpg", "gif", "webp".
QString imageFormatValue(ImageFormat format);

class ImageUtils
{
public:
    // "assets/images/" + name + "." + extension.
    static QString getImgPath(const QString &name, ImageFormat format = ImageFormat::png);
    // The name of the device that took a photo, from the photo's meta text.
    static QString getTerminalName(const QString &meta);
};

// The resource of an asset: its SVG form when the kit has one (sharp at any
// scale), else the bitmap of `format`.
QString assetResourcePath(const QString &name, ImageFormat format = ImageFormat::png);
// An asset as an icon, tinted when `tint` is valid.
QIcon assetIcon(const QString &name, QColor tint = {});
// An asset drawn into `rect`, from a pixmap kept per name, size and tint
// (for delegates that paint many rows).
void drawAsset(QPainter &painter, const QRect &rect, const QString &asset, QColor tint = {});

// An image asset of the application, drawn at the given size.
class LoadAssetImage : public QWidget
{
    Q_OBJECT

public:
    explicit LoadAssetImage(const QString &name, std::optional<int> width = {}, std::optional<int> height = {},
                            ImageFormat format = ImageFormat::png, QColor tint = {}, QWidget *parent = nullptr);

    void setName(const QString &name);
    void setTint(QColor tint);
    // Turns the image about its centre (degrees), for arrows that flip.
    void setRotation(qreal degrees);
    // Lets a short window draw the image smaller, down to `minimum`, in its
    // proportions, standing at the bottom centre of the room it gets.
    void allowShrinking(QSize minimum);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    ImageFormat m_format;
    QColor m_tint;
    QSize m_size;
    qreal m_rotation = 0;
    bool m_shrinks = false;
};

// Ready-made images of the kit.
namespace Images {

LoadAssetImage *file_normal(int width = 36, int height = 36);
LoadAssetImage *usb();
LoadAssetImage *dual();
LoadAssetImage *system();
LoadAssetImage *dualAndShared();
LoadAssetImage *systemAndShare();
LoadAssetImage *shareFileIcon();
LoadAssetImage *filmDefaultIcon();
LoadAssetImage *loadImage(const QString &name, int size);

// A film card's caption: `title`, or `fallback` when the title is empty;
// scrolling when `scroll` is set and the text has more than 9 characters.
QWidget *getFilmMarqueeText(const QString &title, const QString &fallback, bool scroll);

} // namespace Images
