/*
 * Builds a flat push button whose look comes from child widgets laid over it, while the button
 * itself handles the click.
 */
#include "nas_pc/pages/extent/extension_button.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/extent/extent_images.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QPushButton *newExtensionButton(const QString &name, const QString &icon, std::function<QString()> label,
                                std::function<void()> onTap, int width, int height)
{
    loadExtentImages();
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setFixedSize(width, height);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    // Created before the icon and the label, so it lies beneath them. It is outside the layout and
    // needs its geometry set by hand, which holds because the button's size is fixed.
    auto *face = new LoadAssetImage(QStringLiteral("download/icon_m3u8_btn_bg"), width, height, ImageFormat::png, {},
                                    button);
    face->setGeometry(0, 0, width, height);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new LoadAssetImage(icon, 32, 32, ImageFormat::png, {}, button));
    auto *text = new QLabel(button);
    text->setTextFormat(Qt::PlainText);
    get4887f8Style(12).applyTo(text);
    row->addWidget(text);
    row->addStretch(1);
    // Lets clicks on the picture, icon and label through to the button. It reaches only children
    // that exist by now, so new ones must be added above.
    for (QWidget *child : button->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    bindTexts(button, [button, text, label = std::move(label)] {
        text->setText(label());
        // The visible text is in a child label, so the button needs its name set for screen
        // readers.
        button->setAccessibleName(label());
    });
    QObject::connect(button, &QPushButton::clicked, button, std::move(onTap));
    return button;
}
