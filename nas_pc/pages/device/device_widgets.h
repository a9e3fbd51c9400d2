#pragma once

// Small pieces that the tabs of the device manager share.
#include "nas_core/style/text_styles.h"

#include <QString>

class QFrame;
class QLabel;
class QLayout;
class QWidget;

namespace device_widgets {

// A plain-text label in `style`.
QLabel *text(const TextStyle &style, QWidget *parent);
// A section title, 16 px.
QLabel *sectionTitle(QWidget *parent);
// A thin horizontal line.
QFrame *divider(QWidget *parent);
// A light grey panel whose children are laid out by the caller.
QFrame *greyPanel(QWidget *parent);
// Removes every item of `layout`, its widgets taken out at once and deleted later.
void clearLayout(QLayout *layout);
// The word of a disk health code (0, 3, 5), "" for any other code.
QString diskStatusWord(qint64 status);
// "Internal storage" for the disk outside the bays (slot -1), else "Disk" and the slot ("Disk 1").
QString slotName(qint64 slot);

} // namespace device_widgets
