/*
 * Builds a fixed-size button in the primary colour whose icon, label and arrow sit in a layout of
 * its own instead of using the button's built-in text. The caller's text function supplies both
 * the label and the accessible name, so the two stay the same when the language changes.
 */
#include "nas_pc/pages/photo/photo_action_button.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"

#include <QHBoxLayout>
#include <QLabel>

PhotoActionButton::PhotoActionButton(const QString &name, const QString &icon, std::function<QString()> text,
                                     int width, bool arrow, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(name);
    setFixedSize(width, 40);
    setCursor(Qt::PointingHandCursor);
    const QColor primary(AppTheme::kPrimary);
    // The object name is used in both rules, so the style applies to this button alone. Hovering
    // darkens the colour by dividing its brightness by 1.1.
    setStyleSheet(QStringLiteral("#%1{border:none;border-radius:6px;background:%2;}#%1:hover{background:%3;}")
                      .arg(name, primary.name(), primary.darker(110).name()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(4);
    // Together with the stretch at the end, this centres the parts in the fixed width.
    row->addStretch(1);
    QList<QWidget *> parts;
    if (!icon.isEmpty())
        parts.append(new LoadAssetImage(icon, 16, 16, ImageFormat::png, Qt::white));
    auto *label = new QLabel;
    getWhiteStyle(13).applyTo(label);
    parts.append(label);
    if (arrow)
        parts.append(new LoadAssetImage(QStringLiteral("mine/icon_download_app_arrow"), 10, 10, ImageFormat::png, Qt::white));
    for (QWidget *part : parts) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part);
    }
    row->addStretch(1);
    bindTexts(this, [this, label, text] {
        label->setText(text());
        setAccessibleName(text());
    });
}
