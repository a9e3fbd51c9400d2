#pragma once

#include <QString>

#include <functional>

class QWidget;

// The page of a name that is not in the table; a pushed one can be left.
QWidget *newUnknownRoutePage(bool pushed = false);

// A page of one line of text, centred: the stand-in of a page that cannot
// be shown (tests stand pages in with it too). A pushed one has a back arrow
// at its top left.
QWidget *newPlaceholderPage(const QString &text, bool pushed = false);

struct PageFrameOptions
{
    std::function<QString()> title; // read again at each language switch; none shows no title
    bool pushed = false;            // a route of its own: a back arrow leads the header
    QWidget *underHeader = nullptr; // shown between the header and the body
};

// `body` on a white page under the shared page header, which starts with the
// title (after the back arrow of a pushed page).
QWidget *newFramedPage(QWidget *body, PageFrameOptions options);
