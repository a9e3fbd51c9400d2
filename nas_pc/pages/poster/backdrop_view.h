#pragma once

// A film's backdrop over the whole page, cropped to cover, fading in over the
// poster wall's background (which stays when the film has none or it fails),
// under a black veil. The film pages lay their content on it.
#include "nas_pc/pages/poster/poster_picture.h"

#include <QWidget>

#include <chrono>

class QVariantAnimation;

class BackdropImageWidget : public QWidget
{
    Q_OBJECT

public:
    // `veil`: the veil's opacity; `veilTop`: where it starts, as a share of the height.
    // A picture that has to be fetched fades in over this time; one the
    // image cache holds in memory shows at once.
    static constexpr std::chrono::milliseconds kFadeIn{700};

    BackdropImageWidget(double veil, double veilTop = 0, QWidget *parent = nullptr);

    // The film's first backdrop: the device's copy, else the metadata
    // source's (the film detail page).
    void setFilm(const SdkFilmsDetailList &film);
    // The device's picture at `file` ("file" of a backdrop record); nothing is
    // asked for an empty one.
    void setPath(const QString &file);
    bool hasPicture() const { return !m_loader.image().isNull(); }
    // No picture is shown nor coming: the background stays.
    bool pictureFailed() const { return m_loader.failed(); }
    // The picture's fade-in while it runs, else none.
    QVariantAnimation *fadeIn() const { return m_fadeIn; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load(std::vector<ImageRequest> chain);
    void pictureChanged();

    double m_veil;
    double m_veilTop;
    poster::PictureLoader m_loader;
    bool m_loading = false;
    QVariantAnimation *m_fadeIn = nullptr;
    qreal m_pictureOpacity = 1;
};
