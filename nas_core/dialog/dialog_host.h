#pragma once

#include <QColor>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QShortcut;
class QWidget;
class ToastQueue;
class ToastLayer;

// The result of a dialog: what it was closed with, or nothing when it was
// closed by a mask tap, a back action or a close without result.
using DialogResult = std::optional<QVariant>;

struct DialogOptions
{
    QString tag; // empty: the host gives the dialog a tag of its own
    // With a tag: while a dialog of that tag is open no second one opens; the
    // open one shows the new content and its result goes to the newest caller.
    bool keepSingle = false;
    bool clickMaskDismiss = true;
    bool backDismiss = true;
    // Asked before a mask tap or a back action closes the dialog; false keeps it open.
    std::function<bool()> onDismissRequest;
    Qt::Alignment alignment = Qt::AlignCenter;
    QColor maskColor = QColor(0, 0, 0, 117); // black at 46 %
};

// Where a popup sits relative to the view it is attached to.
enum class AttachPlacement {
    belowCentre, // under the view, centred on it
    aboveStart,  // over the view, starting at its left edge
};

struct AttachOptions
{
    QString tag;
    AttachPlacement placement = AttachPlacement::belowCentre;
    // The popup fades in while it slides the last few pixels towards its place.
    bool fadeAndSlide = false;
    // Runs when the popup closes, for whatever reason.
    std::function<void()> onDismiss;
    // What assistive tools call the transparent mask, a tap on which closes the popup.
    QString maskName;
};

// The one overlay of a window for dialogs, the loading indicator and toasts.
// Dialogs lie over the pages in the order they opened, the loading indicator
// over the dialogs, toasts over everything without catching clicks. Escape,
// Alt+Left and the mouse's back button are the back action.
class DialogHost : public QObject
{
    Q_OBJECT

public:
    // Installs the host of `window` (a top-level widget).
    explicit DialogHost(QWidget *window);
    ~DialogHost() override;

    // The host of the window that holds `view`; null when it has none.
    static DialogHost *of(const QWidget *view);
    // The host of the application window (the first one installed that still lives).
    static DialogHost *instance();

    QWidget *window() const { return m_window; }

    // Shows `content` (the host takes it) over a mask. The focus goes to its
    // first text field, else to its default button, which answers Return.
    QFuture<DialogResult> show(QWidget *content, DialogOptions options = {});
    // Shows `content` attached to `target`; a tap outside closes it.
    QFuture<DialogResult> showAttached(QWidget *target, QWidget *content, AttachOptions options);
    // Shows `content` over a transparent mask at `area` (window coordinates);
    // a tap outside closes it.
    QFuture<DialogResult> showAt(const QRect &area, QWidget *content, AttachOptions options);

    // With a tag: the earliest opened dialog of that tag closes with `result`.
    // Without: the loading indicator when shown, else the newest dialog.
    void dismiss(const QString &tag = {}, DialogResult result = std::nullopt);

    // Shows the loading indicator (one at a time) with a message ("loading..."
    // when empty).
    void showLoading(const QString &message = {});
    bool isLoading() const;

    // Closes, newest first and without a result, every open dialog whose content `closes` picks.
    void dismissWhere(const std::function<bool(const QWidget *content)> &closes);

    // The back action: closes the newest dialog that allows it; with no
    // dialog open, goes back a page. The loading indicator blocks it.
    void back();
    // How the window goes back a page (its navigator pops the top route).
    void setPageBack(std::function<void()> pageBack);

    int openCount(const QString &tag = {}) const;
    // The content of the earliest open dialog of `tag`, or null.
    QWidget *content(const QString &tag) const;

    // The application's toast queue and the plain page toast of this window.
    ToastQueue &toasts() { return *m_toasts; }
    void showPlainToast(const QString &message);

private:
    struct Dialog;
    class Layer;

    struct Anchor
    {
        QWidget *target = nullptr; // placed by the target and the placement
        std::optional<QRect> area; // else placed here
        AttachOptions options;
    };
    QFuture<DialogResult> open(QWidget *content, DialogOptions options, Anchor anchor);
    void close(std::size_t index, DialogResult result);
    void restack();
    void updateBackShortcuts();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_window;
    std::vector<std::unique_ptr<Dialog>> m_dialogs;
    QPointer<Layer> m_loading;
    quint64 m_nextId = 0;
    ToastLayer *m_toastLayer;
    ToastQueue *m_toasts;
    std::vector<QShortcut *> m_backShortcuts;
    std::function<void()> m_pageBack;
};

// Closes the dialog of `tag` on the application window's host; nothing when
// that window has gone, as it may have by the time a dialog's handler runs.
void dismissDialog(const QString &tag, DialogResult result = std::nullopt);
