#pragma once

#include "nas_core/image/avatar_image.h"
#include "nas_core/observable/observable.h"

#include <QImage>

class AccountSdk;

// The account picture of the account page, 52 × 52 with rounded corners: the
// picture uploaded from the page, else the device's copy, else the default
// picture. Under the pointer a white layer offers to change it; a click on
// the layer asks for a new picture.
class AccountAvatar : public AvatarImage
{
    Q_OBJECT

public:
    static constexpr int kSize = 52;

    explicit AccountAvatar(AccountSdk &sdk, QWidget *parent = nullptr);

    bool isHovered() const { return m_hover.value(); }
    // What is drawn under the layer now.
    enum class Source { picked, device, placeholder };
    Source source() const;

signals:
    void changeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Observable<bool> m_hover{false};
    QImage m_picked;
};
