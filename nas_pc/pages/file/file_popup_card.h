#pragma once

// The white popup cards of the file page's buttons (upload, sort): a column
// of 50-px entries with centred labels, shown below their button.
#include <QFrame>
#include <QString>

#include <functional>

class QPushButton;

class FilePopupCard : public QFrame
{
    Q_OBJECT

public:
    explicit FilePopupCard(int width, QWidget *parent = nullptr);

    QPushButton *addEntry(const QString &label, std::function<void()> onTap, bool current = false);
    void addDivider();
};

// Shows `card` below `button` on the window's dialog host under `tag`;
// `onClosed` runs when it closes, for whatever reason.
void showFilePopup(QWidget *button, FilePopupCard *card, const QString &tag, std::function<void()> onClosed = {});
// Closes the popup of `tag` and runs `then` once it is closed.
void closeFilePopup(QWidget *context, const QString &tag, std::function<void()> then = {});
