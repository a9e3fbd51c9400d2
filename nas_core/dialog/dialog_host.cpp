/*
 * Stacks dialogs, popups, a loading indicator and toasts over one window. show(), showAttached()
 * and showAt() meet in open(), which builds a Layer that covers the window and places the content,
 * records it as a Dialog in m_dialogs and returns a future. Mask taps, the back action and the
 * dismiss calls close a dialog through close(), which removes the record, hands the focus on and
 * then completes the future. m_dialogs runs from the bottom of the stack to the top.
 */
#include "nas_core/dialog/dialog_host.h"

#include "nas_core/dialog/popup_owner.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_layer.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/focus_ring.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/spinner.h"
#include "nas_sdk/util/clock.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Hosts in the order they were made. The static inside the function exists before its first use,
// whatever the order of initialisation, and the QPointer entries turn null when a host goes.
QList<QPointer<DialogHost>> &hosts()
{
    static QList<QPointer<DialogHost>> list;
    return list;
}

constexpr std::chrono::milliseconds kPlainToastTime{1500};
constexpr int kAttachGap = 4;
// A popup that fades in comes from this far, in this time.
constexpr int kEnterSlide = 10;
constexpr int kEnterMs = 200;

} // namespace

// One dialog's layer: the mask over the whole window and the content on it.
class DialogHost::Layer : public QWidget
{
public:
    // Covers the whole window, so presses do not reach the page even where the mask is
    // transparent. The filter on the window lets the layer follow its size.
    Layer(QWidget *window, QColor mask)
        : QWidget(window)
        , m_mask(mask)
    {
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

    // Takes over the content, which becomes a child of the layer. Earlier content is hidden and
    // deleted later, as one of its own handlers may be on the call stack.
    void setContent(QWidget *content)
    {
        if (m_content) {
            m_content->hide();
            m_content->deleteLater();
        }
        m_content = content;
        content->setParent(this);
        // setParent() hides a widget, so it has to be shown again.
        content->show();
        place();
    }

    QWidget *content() const { return m_content; }

    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    void attachTo(QWidget *target, AttachPlacement placement)
    {
        m_target = target;
        m_placement = placement;
    }
    void placeAt(const QRect &area) { m_area = area; }

    std::function<void()> onMaskTap;

    // Sets the content's geometry from the first of three sources there is: a fixed area taken as
    // it is, a living target widget, or the alignment in the window. It runs again on resizes,
    // layout requests and animation steps.
    void place()
    {
        if (!m_content)
            return;
        QSize size = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
        // The layer's size has the last word, so content too large for the window is cut down to
        // it.
        size = size.expandedTo(m_content->minimumSize()).boundedTo(this->size());
        QRect area;
        if (m_area) {
            area = *m_area;
        } else if (m_target) {
            const QRect target(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
            QPoint topLeft;
            if (m_placement == AttachPlacement::belowCentre)
                topLeft = QPoint(target.center().x() - size.width() / 2, target.bottom() + kAttachGap);
            else
                topLeft = QPoint(target.left(), target.top() - kAttachGap - size.height());
            // Keeps the popup inside the window: 200 wide and below a target centred at 739 in an
            // 800 wide window, it would start at 639 and is moved to 600.
            topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, width() - size.width())));
            topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, height() - size.height())));
            area = QRect(topLeft, size);
        } else {
            area = QStyle::alignedRect(Qt::LeftToRight, m_alignment, size, rect());
        }
        // Entering: still short of its place, on the side it comes from.
        const int away = qRound((1.0 - m_entered) * kEnterSlide);
        // Below its target a popup starts higher and moves down, otherwise it starts lower and
        // moves up. At m_entered 0.4 it is 6 pixels short; at 1 it is in place.
        area.translate(0, m_placement == AttachPlacement::belowCentre ? -away : away);
        m_content->setGeometry(area);
    }

    // One animation drives m_entered from 0 to 1, which sets both the opacity and the offset in
    // place(). It belongs to the layer, so a popup closed halfway takes the animation with it.
    void fadeAndSlideIn()
    {
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0);
        setGraphicsEffect(fade);
        m_entered = 0;
        place();
        auto *entering = new QVariantAnimation(this);
        entering->setDuration(kEnterMs);
        entering->setStartValue(0.0);
        entering->setEndValue(1.0);
        entering->setEasingCurve(QEasingCurve::OutCubic);
        connect(entering, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant &value) {
            m_entered = value.toReal();
            fade->setOpacity(m_entered);
            place();
        });
        // Clearing the effect deletes it; the last value change has come by then, so nothing uses
        // `fade` afterwards.
        connect(entering, &QVariantAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
        entering->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_mask.alpha() == 0)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), m_mask);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepted in every case, so the press does not travel on to the window below.
        event->accept();
        if (m_content && m_content->geometry().contains(event->position().toPoint()))
            return;
        // Unset for the loading layer, which therefore swallows taps.
        if (onMaskTap)
            onMaskTap();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            place();
        }
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent *) override { place(); }

    // Tab and Shift+Tab go round the dialog, never to the page under it.
    bool focusNextPrevChild(bool next) override
    {
        if (m_content)
            moveFocusWithin(m_content, next);
        return true;
    }

    // The content asks for another size: a line that appears in a dialog.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            place();
        return QWidget::event(event);
    }

private:
    QColor m_mask;
    QPointer<QWidget> m_content;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    // Null once the target is destroyed; place() then falls back to the alignment.
    QPointer<QWidget> m_target;
    AttachPlacement m_placement = AttachPlacement::belowCentre;
    std::optional<QRect> m_area;
    qreal m_entered = 1.0;
};

// The record of one open dialog. It is held by unique_ptr and must keep its address, which the
// focus connection captures.
struct DialogHost::Dialog
{
    quint64 id;
    QString tag;
    DialogOptions options;
    QPointer<Layer> layer;
    // Completed once: on closing, when newer content takes the dialog over, or when the host is
    // destroyed.
    std::shared_ptr<QPromise<DialogResult>> promise;
    std::function<void()> onDismiss;
    QPointer<QWidget> previousFocus;
    // Lets go of the previous focus as it starts to go: a widget in its
    // destructor must not take the focus back.
    QMetaObject::Connection previousFocusGone;

    // The connection has no context object, so it would otherwise call into a freed Dialog.
    ~Dialog() { QObject::disconnect(previousFocusGone); }

    void setPreviousFocus(QWidget *widget)
    {
        QObject::disconnect(previousFocusGone);
        previousFocus = widget;
        if (widget)
            previousFocusGone = QObject::connect(widget, &QObject::destroyed, [this] { previousFocus = nullptr; });
    }
};

namespace {

// Asked for mask taps and the back action only; dismiss() and dismissWhere() close without asking.
// No handler means yes.
bool allowsDismiss(const DialogOptions &options)
{
    return !options.onDismissRequest || options.onDismissRequest();
}

std::shared_ptr<QPromise<DialogResult>> newPromise()
{
    auto promise = std::make_shared<QPromise<DialogResult>>();
    promise->start();
    return promise;
}

void complete(QPromise<DialogResult> &promise, DialogResult result)
{
    promise.addResult(std::move(result));
    promise.finish();
}

// A popup opened while a menu entry or a row's click runs belongs to what they belong to.
void ownByScope(QWidget *content)
{
    for (const PopupOwner &owner : PopupOwnerScope::current())
        closeWithOwner(content, owner);
}

// Return confirms a dialog wherever its focus is: its default button answers,
// or the button the keyboard's focus is on, marked.
void takeKeys(QWidget *content)
{
    const QList<QPushButton *> buttons = content->findChildren<QPushButton *>();
    const auto confirm = std::find_if(buttons.begin(), buttons.end(), [](QPushButton *button) {
        return button->isDefault();
    });
    if (confirm != buttons.end())
        submitOnReturn(content, *confirm);
    markKeyboardFocus(content);
    focusFirstField(content);
}

} // namespace

DialogHost::DialogHost(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_toastLayer(new ToastLayer(window))
    , m_toasts(new ToastQueue(*m_toastLayer, this))
{
    setObjectName(QStringLiteral("DialogHost"));
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto *shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        // Off until there is something to go back from, so the keys stay free for the page.
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, &DialogHost::back);
        m_backShortcuts.push_back(shortcut);
    }
    // The back button reaches whichever widget is under the pointer.
    qApp->installEventFilter(this);
    hosts().append(this);
}

DialogHost::~DialogHost()
{
    // Whoever waits for a result gets an empty one; onDismiss does not run here.
    for (auto &dialog : m_dialogs)
        complete(*dialog->promise, std::nullopt);
    hosts().removeAll(this);
}

DialogHost *DialogHost::of(const QWidget *view)
{
    if (!view)
        return nullptr;
    const QWidget *window = view->window();
    for (const auto &host : hosts()) {
        if (host && host->m_window == window)
            return host;
    }
    return nullptr;
}

// The oldest living host, not the one of the active window; dismissDialog() works on this one too.
DialogHost *DialogHost::instance()
{
    for (const auto &host : hosts()) {
        if (host)
            return host;
    }
    return nullptr;
}

void dismissDialog(const QString &tag, DialogResult result)
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(tag, std::move(result));
}

QFuture<DialogResult> DialogHost::show(QWidget *content, DialogOptions options)
{
    return open(content, std::move(options), {});
}

QFuture<DialogResult> DialogHost::showAttached(QWidget *target, QWidget *content, AttachOptions options)
{
    // A clear mask still catches taps outside the popup. The tag is copied here, before options is
    // moved away.
    DialogOptions dialog{.tag = options.tag, .maskColor = Qt::transparent};
    return open(content, dialog, {.target = target, .options = std::move(options)});
}

QFuture<DialogResult> DialogHost::showAt(const QRect &area, QWidget *content, AttachOptions options)
{
    DialogOptions dialog{.tag = options.tag, .maskColor = Qt::transparent};
    return open(content, dialog, {.area = area, .options = std::move(options)});
}

QFuture<DialogResult> DialogHost::open(QWidget *content, DialogOptions options, Anchor anchor)
{
    // With keepSingle a second dialog of the same tag does not stack: only the content and the
    // promise change, while the options, mask, place and onDismiss of the open one stay.
    if (options.keepSingle && !options.tag.isEmpty()) {
        for (auto &dialog : m_dialogs) {
            if (dialog->tag != options.tag)
                continue;
            // The newer content and caller take over the open dialog.
            auto earlier = std::exchange(dialog->promise, newPromise());
            dialog->layer->setContent(content);
            ownByScope(content);
            takeKeys(content);
            // Completed last, as this may run the earlier caller's code, which then finds the new
            // content in place.
            complete(*earlier, std::nullopt);
            return dialog->promise->future();
        }
    }

    auto dialog = std::make_unique<Dialog>();
    dialog->id = m_nextId++;
    dialog->tag = options.tag.isEmpty() ? QStringLiteral("dialog-%1").arg(dialog->id) : options.tag;
    dialog->options = options;
    dialog->promise = newPromise();
    dialog->onDismiss = std::move(anchor.options.onDismiss);
    // Read before the content takes the focus, so close() can give it back.
    dialog->setPreviousFocus(QApplication::focusWidget());

    auto *layer = new Layer(m_window, options.maskColor);
    layer->setAccessibleName(anchor.options.maskName);
    layer->setAlignment(options.alignment);
    if (anchor.area)
        layer->placeAt(*anchor.area);
    else if (anchor.target)
        layer->attachTo(anchor.target, anchor.options.placement);
    const quint64 id = dialog->id;
    // Holds the id, not the index, which shifts when a dialog below closes.
    layer->onMaskTap = [this, id] {
        for (std::size_t i = 0; i < m_dialogs.size(); ++i) {
            if (m_dialogs[i]->id == id && m_dialogs[i]->options.clickMaskDismiss && allowsDismiss(m_dialogs[i]->options))
                close(i, std::nullopt);
        }
    };
    // Comes after the alignment and the anchor, because setContent() places the content with them.
    layer->setContent(content);
    layer->show();
    if (anchor.target && anchor.options.fadeAndSlide)
        layer->fadeAndSlideIn();
    dialog->layer = layer;
    auto future = dialog->promise->future();
    m_dialogs.push_back(std::move(dialog));
    restack();
    updateBackShortcuts();
    ownByScope(content);
    takeKeys(content);
    return future;
}

void DialogHost::dismiss(const QString &tag, DialogResult result)
{
    // An empty tag means whatever is on top: the loading indicator first, else the newest dialog.
    // A named tag closes the oldest dialog that carries it.
    if (tag.isEmpty()) {
        if (m_loading) {
            m_loading->hide();
            m_loading->deleteLater();
            // Cleared at once: deleteLater() leaves the layer alive for now, and isLoading() and
            // the shortcuts read this pointer.
            m_loading = nullptr;
            updateBackShortcuts();
            return;
        }
        if (!m_dialogs.empty())
            close(m_dialogs.size() - 1, std::move(result));
        return;
    }
    for (std::size_t i = 0; i < m_dialogs.size(); ++i) {
        if (m_dialogs[i]->tag == tag) {
            close(i, std::move(result));
            return;
        }
    }
}

void DialogHost::dismissWhere(const std::function<bool(const QWidget *content)> &closes)
{
    // From the top down, so closing one does not shift those still to be checked.
    for (std::size_t i = m_dialogs.size(); i-- > 0;) {
        // A dialog's dismiss handler may have closed others.
        if (i < m_dialogs.size() && m_dialogs[i]->layer && closes(m_dialogs[i]->layer->content()))
            close(i, std::nullopt);
    }
}

// Removes the dialog first and calls out last. The record leaves m_dialogs before anything else
// happens, so a nested dismiss cannot find it again, and the caller's code runs when stack,
// shortcuts and focus are settled.
void DialogHost::close(std::size_t index, DialogResult result)
{
    std::unique_ptr<Dialog> dialog = std::move(m_dialogs[index]);
    m_dialogs.erase(m_dialogs.begin() + std::ptrdiff_t(index));
    if (dialog->layer) {
        dialog->layer->hide();
        // The content may be running the handler that closed it.
        dialog->layer->deleteLater();
    }
    updateBackShortcuts();
    // After the erase, index names the dialog that lay above; if there is none, the closed one was
    // on top.
    if (index < m_dialogs.size()) {
        // A dialog opened over this one keeps the keys; when it closes they
        // go back where this one's would have.
        Dialog &above = *m_dialogs[index];
        if (!above.previousFocus || (dialog->layer && dialog->layer->isAncestorOf(above.previousFocus)))
            above.setPreviousFocus(dialog->previousFocus);
    } else if (dialog->previousFocus && dialog->previousFocus->isVisible()) {
        dialog->previousFocus->setFocus(Qt::OtherFocusReason);
    }
    complete(*dialog->promise, std::move(result));
    if (dialog->onDismiss)
        dialog->onDismiss();
}

void DialogHost::showLoading(const QString &message)
{
    const QString text = message.isEmpty() ? QStringLiteral("loading...") : message;
    // Repeated calls only change the text and are not counted; one dismissal ends the indicator.
    if (m_loading) {
        if (auto *label = m_loading->content()->findChild<QLabel *>())
            label->setText(text);
        return;
    }
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("loadingCard"));
    card->setStyleSheet(QStringLiteral("#loadingCard{background:%1;border-radius:10px;}"
                                       "QLabel{color:white;font-size:14px;background:transparent;}")
                            .arg(cssColor(AppTheme::loadingBackground())));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(new Spinner(36, Qt::white, card), 0, Qt::AlignHCenter);
    auto *label = new QLabel(text, card);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);

    auto *layer = new Layer(m_window, QColor(0, 0, 0, 117));
    layer->setContent(card);
    layer->show();
    m_loading = layer;
    restack();
    updateBackShortcuts();
}

bool DialogHost::isLoading() const
{
    return !m_loading.isNull();
}

// Offers the back action to the top only: a dialog may refuse it, and the page gets it when no
// dialog is open.
void DialogHost::back()
{
    // The loading indicator and a dialog that ignores the back action hold it.
    if (m_loading)
        return;
    if (m_dialogs.empty()) {
        if (m_pageBack)
            m_pageBack();
        return;
    }
    if (m_dialogs.back()->options.backDismiss && allowsDismiss(m_dialogs.back()->options))
        close(m_dialogs.size() - 1, std::nullopt);
}

void DialogHost::setPageBack(std::function<void()> pageBack)
{
    m_pageBack = std::move(pageBack);
    updateBackShortcuts();
}

bool DialogHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent *>(event)->button() != Qt::BackButton)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // The application-wide filter sees the presses of other windows too. A press also passes
    // through the QWindow, which is no QWidget, so it counts once.
    if (!widget || widget->window() != m_window)
        return false;
    back();
    // Consumed even when back() did nothing, so the widget under the pointer does not get this
    // press.
    return true;
}

int DialogHost::openCount(const QString &tag) const
{
    if (tag.isEmpty())
        return int(m_dialogs.size());
    return int(std::count_if(m_dialogs.begin(), m_dialogs.end(),
                             [&tag](const auto &dialog) { return dialog->tag == tag; }));
}

QWidget *DialogHost::content(const QString &tag) const
{
    for (const auto &dialog : m_dialogs) {
        if (dialog->tag == tag && dialog->layer)
            return dialog->layer->content();
    }
    return nullptr;
}

void DialogHost::showPlainToast(const QString &message)
{
    QWidget *card = m_toastLayer->addCard(message, ToastLayer::Style::plain);
    Clock::current()->singleShot(kPlainToastTime, card, [this, card] { m_toastLayer->removeCard(card); });
}

void DialogHost::restack()
{
    // Each raise() puts a widget on top, so this order gives the dialogs as opened, then the
    // loading indicator, then the toasts.
    for (const auto &dialog : m_dialogs) {
        if (dialog->layer)
            dialog->layer->raise();
    }
    if (m_loading)
        m_loading->raise();
    m_toastLayer->raise();
}

void DialogHost::updateBackShortcuts()
{
    // Has to run after each change of these three; a disabled shortcut leaves Escape and Alt+Left
    // to the focused widget.
    const bool enabled = !m_dialogs.empty() || m_loading || m_pageBack;
    for (QShortcut *shortcut : m_backShortcuts)
        shortcut->setEnabled(enabled);
}
