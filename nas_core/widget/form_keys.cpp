#include "nas_core/widget/form_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

bool takesFocus(const QWidget *widget, const QWidget *form)
{
    return form->isAncestorOf(widget) && widget->isEnabled() && widget->isVisibleTo(form)
        && (widget->focusPolicy() & Qt::TabFocus) != 0;
}

bool isTextField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

bool isDefaultButton(const QWidget *widget)
{
    const auto *button = qobject_cast<const QPushButton *>(widget);
    return button && button->isDefault();
}

// Sees the Return that no widget inside the form used.
class ReturnSubmits : public QObject
{
public:
    ReturnSubmits(QWidget *form, QAbstractButton *submit)
        : QObject(form)
        , m_form(form)
        , m_submit(submit)
    {
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_form || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A focused box is ticked by Space; Return still submits.
        auto *focused = qobject_cast<QAbstractButton *>(m_form->window()->focusWidget());
        QAbstractButton *pressed =
            focused && !focused->isCheckable() && m_form->isAncestorOf(focused) ? focused : m_submit.data();
        if (pressed && pressed->isEnabled() && pressed->isVisibleTo(m_form))
            pressed->click();
        return true;
    }

private:
    QWidget *m_form;
    QPointer<QAbstractButton> m_submit;
};

class FocusWatch : public QObject
{
public:
    FocusWatch(QWidget *field, std::function<void(bool)> paint)
        : QObject(field)
        , m_paint(std::move(paint))
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            m_paint(event->type() == QEvent::FocusIn);
        return false;
    }

private:
    std::function<void(bool)> m_paint;
};

bool isBackKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
        || (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier);
}

// The window's back keys are shortcuts: the overlay claims them before they
// fire, and takes the key press before the focused widget inside it, which may
// use it (Alt+Left moves a list's current row).
class BackKeysClose : public QObject
{
public:
    BackKeysClose(QWidget *overlay, std::function<void()> close)
        : QObject(overlay)
        , m_overlay(overlay)
        , m_close(std::move(close))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!isBackKey(key) || !widget || (widget != m_overlay && !m_overlay->isAncestorOf(widget)))
            return false;
        key->accept();
        if (event->type() == QEvent::KeyPress)
            m_close();
        return true;
    }

private:
    QWidget *m_overlay;
    std::function<void()> m_close;
};

void focusNow(QWidget *form)
{
    QWidget *field = nullptr;
    QWidget *defaultButton = nullptr;
    QWidget *first = nullptr;
    for (QWidget *widget = form->nextInFocusChain(); widget && widget != form; widget = widget->nextInFocusChain()) {
        if (!takesFocus(widget, form))
            continue;
        if (isTextField(widget)) {
            field = widget;
            break;
        }
        if (!defaultButton && isDefaultButton(widget))
            defaultButton = widget;
        if (!first)
            first = widget;
    }
    // A close icon or a box first in the chain would take the Return meant
    // for the default button.
    if (QWidget *chosen = field ? field : defaultButton ? defaultButton : first)
        chosen->setFocus(Qt::TabFocusReason);
    else
        form->setFocus(Qt::OtherFocusReason);
}

// A form built before it is shown takes the focus when it first shows: a
// focus given earlier does not survive the form's move into its window.
class FocusOnShow : public QObject
{
public:
    explicit FocusOnShow(QWidget *form)
        : QObject(form)
    {
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            focusNow(static_cast<QWidget *>(watched));
            deleteLater();
        }
        return false;
    }
};

} // namespace

void focusFirstField(QWidget *form)
{
    if (form->isVisible())
        focusNow(form);
    else
        new FocusOnShow(form);
}

void moveFocusWithin(QWidget *form, bool next)
{
    QList<QWidget *> chain;
    for (QWidget *widget = form->nextInFocusChain(); widget && widget != form; widget = widget->nextInFocusChain()) {
        if (takesFocus(widget, form))
            chain.append(widget);
    }
    if (chain.isEmpty())
        return;
    // The focused widget may be a part of one in the chain (a spin box's field): its nearest
    // container in the chain counts, never an outer one that takes the focus too (a scroll
    // area), or Tab would come back to the same box for ever.
    qsizetype at = -1;
    for (QWidget *widget = form->window()->focusWidget(); widget && widget != form && at < 0;
         widget = widget->parentWidget())
        at = chain.indexOf(widget);
    const qsizetype count = chain.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void submitOnReturn(QWidget *form, QAbstractButton *submit)
{
    new ReturnSubmits(form, submit);
}

void watchFocus(QWidget *field, std::function<void(bool)> paint)
{
    new FocusWatch(field, std::move(paint));
}

void closeOnBackKeys(QWidget *overlay, std::function<void()> close)
{
    new BackKeysClose(overlay, std::move(close));
}
