/*
 * Works out which page buttons a transfer list needs and turns them into widgets. pagerButtons()
 * is a plain calculation, apart from one log line, and show() keeps its result in m_buttons before
 * drawing it into the row. A press hands its page number to the callback given at construction and
 * changes nothing here, so the owner has to call show() again with the new page.
 */
#include "nas_pc/pages/task/task_pager.h"

#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/my_button.h"
#include "nas_pc/pages/task/task_list_header.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>

#include <algorithm>

namespace {

// Subtracted from the page, so the falling offsets give rising numbers: page 5 looks at 3, 4, 5,
// 6, 7.
constexpr int kWindowOffsets[] = {2, 1, 0, -1, -2};
constexpr int kJump = 3;

// A 40 x 40 page button: blue on white, the current one white on blue.
MyButton *pageButton(const QString &label, std::function<void()> onPick, bool current)
{
    MyButton::Style style;
    style.fontSize = 14;
    style.width = 40;
    style.height = 40;
    style.padding = {};
    style.borderColor = QColor(AppTheme::kPrimary);
    style.textColor = current ? QColor(Qt::white) : QColor(AppTheme::kPrimary);
    style.backgroundColor = current ? QColor(AppTheme::kPrimary) : QColor(Qt::transparent);
    auto *button = new MyButton(label, std::move(onPick), style);
    button->setFixedSize(40, 40);
    return button;
}

} // namespace

QList<PagerButton> pagerButtons(qint64 total, int page, int pageSize)
{
    // Rounds up: 65 entries at 30 a page give (65 + 29) / 30 = 3. A page size of zero or less
    // counts as no pages instead of dividing by zero.
    const int pages = pageSize > 0 ? int((total + pageSize - 1) / pageSize) : 0;
    // An empty list has no page to go to: "1 << >> 0 >" would offer page 0.
    if (pages == 0)
        return {};
    QList<int> window;
    for (const int offset : kWindowOffsets) {
        const int candidate = page - offset;
        if (candidate > 0 && candidate <= pages)
            window.append(candidate);
    }
    QStringList logged;
    for (const int p : window)
        logged.append(QString::number(p));
    Log::i(u'{' + logged.join(QStringLiteral(", ")) + u'}');

    QList<PagerButton> buttons;
    if (page != 1)
        buttons.append({QStringLiteral("<"), std::max(page - 1, 1)});
    // With 10 pages, page 4 has the window 2 to 6 and gets just "1" in front; page 5 starts at 3,
    // so "<<" follows and goes to page 2.
    if (!window.contains(1)) {
        buttons.append({QStringLiteral("1"), 1});
        if (!window.contains(2))
            buttons.append({QStringLiteral("<<"), std::max(page - kJump, 1)});
    }
    for (const int p : window)
        buttons.append({QString::number(p), p, p == page});
    // The same at the far end: of 10 pages, page 6 shows 4 to 8, then ">>" to page 9 and "10".
    if (!window.contains(pages)) {
        if (!window.contains(pages - 1))
            buttons.append({QStringLiteral(">>"), std::min(page + kJump, pages)});
        buttons.append({QString::number(pages), pages});
    }
    if (page != pages)
        buttons.append({QStringLiteral(">"), std::min(page + 1, pages)});
    return buttons;
}

TaskListFooter::TaskListFooter(std::function<void(int page)> onPage, QWidget *parent)
    : QWidget(parent)
    , m_onPage(std::move(onPage))
{
    setObjectName(QStringLiteral("taskListFooter"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(newTaskListRule());
    m_row = new QWidget(this);
    m_row->setFixedHeight(48);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(6);
    row->addStretch(1);
    column->addWidget(m_row);
    column->addWidget(newTaskListRule());
}

void TaskListFooter::show(qint64 total, int page, int pageSize)
{
    m_buttons = pagerButtons(total, page, pageSize);
    auto *row = static_cast<QHBoxLayout *>(m_row->layout());
    // Item 0 is the stretch that pushes the buttons to the right, so it stays. takeAt() gives up
    // the item but not its widget, so both are deleted.
    while (row->count() > 1) {
        QLayoutItem *item = row->takeAt(1);
        delete item->widget();
        delete item;
    }
    for (const PagerButton &button : std::as_const(m_buttons)) {
        const int picked = button.page;
        row->addWidget(pageButton(button.label, [this, picked] { m_onPage(picked); }, button.current));
    }
}
