// Texts cut short end in "…" and show the whole text as a tooltip.
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/max_lines_label.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_core/widget/placeholder_tip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kLong = u"Account and Data Instructions"_s;

// The tooltip that hovering `widget` shows; empty when it shows none (a
// tooltip fades out rather than closing at once: a stand-in shows beforehand).
QString hoverTip(QWidget *widget)
{
    const QString standIn = u"no tip"_s;
    const QPoint inside(4, widget->height() / 2);
    QToolTip::showText(widget->mapToGlobal(inside), standIn);
    QHelpEvent help(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    // sendEvent() delivers at once, so the tooltip text can be read on the next line.
    QApplication::sendEvent(widget, &help);
    const QString shown = QToolTip::text();
    return shown == standIn ? QString() : shown;
}

// A width to lay out at, and whether the text has to be cut there.
struct Width
{
    int pixels;
    bool cut;
};

TEST(Elision, LabelEndsInAnEllipsisAndTipsTheWholeTextOnlyWhenShort)
{
    for (const Width width : {Width{80, true}, Width{600, false}}) {
        SCOPED_TRACE(width.pixels);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *label = new ElidedLabel(kLong);
        row->addWidget(label);
        window.resize(width.pixels, 40);
        window.show();
        // The layout is applied through events, so the label has its final width only after this.
        QApplication::processEvents();

        EXPECT_EQ(label->isElided(), width.cut);
        EXPECT_LE(label->width(), width.pixels);
        if (width.cut) {
            EXPECT_TRUE(label->shownText().endsWith(u'…'));
            EXPECT_EQ(hoverTip(label), kLong);
        } else {
            EXPECT_EQ(label->shownText(), kLong);
            EXPECT_EQ(hoverTip(label), QString());
        }
    }
}

TEST(Elision, LabelGivesWayToItsNeighbours)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    row->addWidget(new ElidedLabel(kLong));
    auto *fixed = new QWidget;
    // Of the window's 200 pixels this leaves the label at most 50, before margins and spacing, far
    // less than its text needs.
    fixed->setFixedWidth(150);
    row->addWidget(fixed);
    window.resize(200, 40);
    window.show();
    QApplication::processEvents();
    EXPECT_LE(fixed->geometry().right(), window.width());
}

TEST(Elision, FieldTipsTheWholePlaceholderWhileEmptyAndCut)
{
    const QString hint = u"Please enter the verification code"_s;
    for (const Width width : {Width{120, true}, Width{600, false}}) {
        SCOPED_TRACE(width.pixels);
        MyTextField field({.hintText = hint});
        field.resize(width.pixels, 40);
        field.show();
        QApplication::processEvents();

        QLineEdit *input = field.input();
        EXPECT_EQ(placeholderIsCut(input), width.cut);
        EXPECT_EQ(hoverTip(input), width.cut ? hint : QString());
        // With text in the field the placeholder is no longer drawn, so there is no tooltip even
        // at the width that cut it.
        input->setText(u"12"_s);
        EXPECT_EQ(hoverTip(input), QString());
    }
}

TEST(Elision, LinesLabelCutsItsLastLineInAnEllipsisAndTipsTheWholeText)
{
    const QString title = u"How to back up every photo of the family album to the home NAS in three steps"_s;
    struct Case
    {
        const char *name;
        int width;
        int maxLines;
        // The number of lines expected, which can be below `maxLines`: the last case allows two
        // and needs one.
        qsizetype lines;
        bool cut;
    };
    for (const Case c : {Case{"two lines, cut", 160, 2, 2, true}, Case{"three lines, cut", 120, 3, 3, true},
                         Case{"room for all", 900, 2, 1, false}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // Without margins the label gets the full window width, so `c.width` is the true limit for
        // its lines.
        column->setContentsMargins(0, 0, 0, 0);
        auto *label = new MaxLinesLabel(title, c.maxLines);
        // The top alignment and the stretch keep the rest of the 300-pixel height out of the
        // label, so its height can be compared with lines times line spacing.
        column->addWidget(label, 0, Qt::AlignTop);
        column->addStretch();
        window.resize(c.width, 300);
        window.show();
        QApplication::processEvents();

        const QStringList lines = label->shownLines();
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(label->isElided(), c.cut);
        EXPECT_EQ(label->height(), int(c.lines) * label->fontMetrics().lineSpacing()) << "as high as the lines shown";
        for (const QString &line : lines)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), c.width) << line.toStdString();
        if (c.cut) {
            EXPECT_TRUE(lines.last().endsWith(u'…'));
            EXPECT_EQ(hoverTip(label), title);
        } else {
            // Joining the lines with single spaces gives the title back, so no word is lost or
            // doubled at a line break.
            EXPECT_EQ(lines.join(u' '), title);
            EXPECT_EQ(hoverTip(label), QString());
        }
    }
}

// A word wider than the line is cut with "…", never broken onto the next line.
TEST(Elision, LinesLabelBreaksOnlyBetweenWords)
{
    const QString text = u"Synchronizing 3 files"_s;
    const QFont font;
    const QFontMetrics metrics(font);
    const QStringList words = text.split(u' ');
    // The first width is narrower than "Synchronizing", so that word itself has to be cut. The
    // second just holds "Synchronizing 3", so a break has to fall between words.
    for (const int width : {metrics.horizontalAdvance(u"Synchroniz"_s), metrics.horizontalAdvance(u"Synchronizing 3"_s)}) {
        SCOPED_TRACE(width);
        const QStringList lines = MaxLinesLabel::linesOf(text, font, width, 2);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString &line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
            // A line cut by the ellipsis may end in part of a word, so only its width is checked.
            if (line.endsWith(u'…'))
                continue;
            // The other lines must consist of whole words from the text; a fragment such as
            // "Synchroniz" would not be in the list.
            for (const QString &word : line.split(u' '))
                EXPECT_TRUE(words.contains(word)) << "a word broken: " << line.toStdString();
        }
    }
}

} // namespace
