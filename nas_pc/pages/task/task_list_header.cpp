/*
 * Builds the column header of a transfer list: a band of four captions between two thin rules. The
 * three right-hand captions take the fixed widths of TaskColumns and the name takes the rest, so
 * captions and rows stay in line only while both use those constants.
 */
#include "nas_pc/pages/task/task_list_header.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.h"

#include <QHBoxLayout>
#include <QLabel>

using nas_file_manager::i18n::t;

QWidget *newTaskListRule()
{
    // Has no parent yet; the layout that takes it gives it to the layout's own widget.
    auto *rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("background:#EBEEF5;"));
    return rule;
}

TaskListHeader::TaskListHeader(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(newTaskListRule());
    auto *band = new QWidget(this);
    band->setFixedHeight(48);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(16, 0, 0, 0);
    row->setSpacing(0);
    const auto label = [band](Qt::Alignment alignment, int width) {
        auto *text = new QLabel(band);
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(alignment | Qt::AlignVCenter);
        get606266Style(14).applyTo(text);
        // A width of 0 leaves the label free to stretch.
        if (width > 0)
            text->setFixedWidth(width);
        return text;
    };
    QLabel *name = label(Qt::AlignLeft, 0);
    QLabel *size = label(Qt::AlignHCenter, TaskColumns::kSize);
    QLabel *status = label(Qt::AlignHCenter, TaskColumns::kStatus);
    QLabel *operation = label(Qt::AlignHCenter, TaskColumns::kOperation);
    // The only stretching column: in a band 800 px wide it gets 800 - 16 - 200 - 200 - 150 = 234
    // px.
    row->addWidget(name, 1);
    row->addWidget(size);
    row->addWidget(status);
    row->addWidget(operation);
    column->addWidget(band);
    column->addWidget(newTaskListRule());
    bindTexts(this, [name, size, status, operation] {
        name->setText(t().common().name());
        size->setText(t().common().size());
        status->setText(t().mine().status());
        operation->setText(t().onlineDownload().operation());
    });
}
