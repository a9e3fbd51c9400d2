/*
 * Supplies the button styles, the header row and the close action that the file dialogs share. The
 * styles take their size from the caller and fix the radius at 8.
 */
#include "nas_pc/pages/widgets/file_dialog_parts.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

MyButton::Style greyButtonStyle(int width, int height)
{
    MyButton::Style style;
    style.fontSize = 16;
    style.textColor = AppTheme::palette().color(QPalette::ButtonText);
    style.backgroundColor = AppTheme::palette().color(QPalette::Midlight);
    style.radius = 8;
    style.width = width;
    style.height = height;
    return style;
}

MyButton::Style blueButtonStyle(int width, int height)
{
    MyButton::Style style = MyButton::filled(16);
    style.radius = 8;
    style.width = width;
    style.height = height;
    return style;
}

// The returned row has no parent yet, so the caller has to add it to a layout. `title` is written
// without a check and must not be null.
QHBoxLayout *dialogHeader(QWidget *card, qreal fontSize, int iconSize, std::function<void()> onClose, QLabel **title)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    *title = plainLabel(QString(), card);
    getBlackStyle(fontSize, 500).applyTo(*title);
    row->addWidget(*title, 1);
    row->addWidget(newCloseIcon(card, iconSize, std::move(onClose)), 0, Qt::AlignTop);
    return row;
}

void closeFileDialog(const QString &tag)
{
    // Without a dialog host there is nothing to close and the call does nothing.
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(tag);
}
