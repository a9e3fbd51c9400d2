#pragma once

#include <QWidget>

#include <chrono>
#include <vector>

// The top layer of a window's overlay: toast cards at its bottom centre, or
// above a bar there that toasts keep clear of. It lets every click through to
// what lies below.
class ToastLayer : public QWidget
{
    Q_OBJECT

public:
    enum class Style {
        queued, // the application's toast: a dark card that fades in and out
        plain,  // the core package's toast: a black pill, no animation
    };

    explicit ToastLayer(QWidget *window);

    // Adds a card; it stays until removeCard.
    QWidget *addCard(const QString &message, Style style);
    void fadeOut(QWidget *card);
    void removeCard(QWidget *card);

    static constexpr std::chrono::milliseconds kFade{200};

    // Toasts show above `bar` while it is shown: a bar of controls at the
    // bottom of a page (the picture viewer's), which a toast would cover.
    static void keepClearOf(QWidget *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(QWidget *card);

    std::vector<QWidget *> m_cards;
};
