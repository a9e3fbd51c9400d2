#pragma once

// A film's backdrop over the whole page, cropped to cover, over the poster
// wall's background (which stays when the film has none or it fails), under
// a black veil. The film pages lay their content on it.
#include "nas_pc/pages/poster/poster_picture.h"

#include <QWidget>

class BackdropImageWidget : public QWidget
{
    Q_OBJECT

public:
    // `veil`: the veil's opacity; `veilTop`: where it starts, as a share of the height.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_veil;
    double m_veilTop;
    poster::PictureLoader m_loader;
};
