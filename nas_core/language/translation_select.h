#pragma once

#include "nas_core/observable/observable.h"

#include <QWidget>

#include <functional>

class LoadAssetImage;

// The language button of the page header and the sign-in page with its
// drop-down list. Choosing a language switches every text at once and stores
// the choice (preference "language") for the next start.
class TranslationSelect : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("TranslationSelect");

    explicit TranslationSelect(QWidget *parent = nullptr);

    // Shows the list under `anchor`; `onClosed` runs when it closes for any reason.
    static void showDialog(QWidget *anchor, std::function<void()> onClosed);

    // Each language in its own script, whatever the current language is.
    static QString languageName(const QString &tag);

    const Observable<bool> &isOpen() const { return m_open; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggle();

    Observable<bool> m_open{false};
    LoadAssetImage *m_arrow;
};
