#pragma once

#include "nas_core/image/avatar_image.h"

// The drive's picture of the bound account, a 52-px circle over the avatar
// backdrop; while it loads or when it fails, a light grey 42-px circle with
// the default picture sits on the backdrop.
class CloudAvatar : public AvatarImage
{
    Q_OBJECT

public:
    static constexpr int kSize = 52;
    static constexpr int kPlaceholderSize = 42;

    explicit CloudAvatar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
