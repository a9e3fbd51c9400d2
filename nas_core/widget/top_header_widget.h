#pragma once

#include "nas_core/observable/observable.h"

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

// What the shared header needs of the signed-in session; the application
// registers it in the locator for the whole run.
struct HeaderServices
{
    std::function<QString()> nasModel;        // the device model of the signed-in user
    std::function<QWidget *()> downloadEntry; // the app-download chip
    // Calls `changed` whenever the signed-in user changes, for as long as `context` lives.
    std::function<void(QObject *context, std::function<void()> changed)> watchUser;
};

// The header row of every content page: the page's own title area, then the
// entries every page shares: app download, `extra`, the language selector,
// the message icon (opens "/home/mineMsg") and the device-model chip, then `trailing`.
class TopHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QWidget *title = nullptr;
        QWidget *extra = nullptr;
        QWidget *trailing = nullptr;
        QColor iconColor = Qt::black;
        std::optional<QMargins> padding;
    };

    explicit TopHeaderWidget(Options options, QWidget *parent = nullptr);

    QToolButton *messageButton() const { return m_message; }
    QLabel *modelText() const { return m_modelText; }

private:
    QToolButton *m_message;
    QLabel *m_modelText;
    Observable<bool> m_chipHover{false};
};
