#include "nas_pc/pages/device/device_widgets.h"

#include "nas_core/utils/data_utils.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>

namespace device_widgets {

QLabel *text(const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    style.applyTo(label);
    return label;
}

QLabel *sectionTitle(QWidget *parent)
{
    return text(getBlackStyle(16, 500), parent);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#E4E7ED;border:none;"));
    return line;
}

QFrame *greyPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("greyPanel"));
    panel->setStyleSheet(QStringLiteral("#greyPanel{background:#F5F6FA;border-radius:8px;}"));
    return panel;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->setParent(nullptr);
            // The layout showed it later, when it took it in: without its
            // parent that show would make it a window of its own, which takes
            // the activation (and with it Esc) from the application's window.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

QString diskStatusWord(qint64 status)
{
    return status == int(status) ? DataUtils::getDiskStatusOptions().value(int(status)) : QString();
}

QString slotName(qint64 slot)
{
    const auto &mine = nas_file_manager::i18n::t().mine();
    return slot == -1 ? mine.internalStorage() : nas::i18n::joinWords({mine.disk(), QString::number(slot)});
}

} // namespace device_widgets
