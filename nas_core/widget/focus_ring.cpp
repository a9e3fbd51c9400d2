#include "nas_core/widget/focus_ring.h"

#include "nas_core/theme/app_theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kRingWidth = 2;
// Between the widget's edge and the ring, so that the ring shows on a filled
// button of the accent colour as on a white one.
constexpr int kRingGap = 2;
constexpr qreal kRingRadius = 6;

// Drawn by the form over the focused widget and its neighbours: the widget's
// own style sheet cannot paint over it, and a row or box that holds the widget
// tightly does not cut it.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(QWidget *form)
        : QWidget(form)
        , m_form(form)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    // Rings `target` (a widget of the form), or nothing when null.
    void follow(QWidget *target)
    {
        if (m_target != target) {
            for (const QPointer<QWidget> &watched : std::as_const(m_watched)) {
                if (watched)
                    watched->removeEventFilter(this);
            }
            m_watched.clear();
            m_target = target;
            // The widget moves with each of its containers in the form.
            for (QWidget *widget = target; widget && widget != m_form; widget = widget->parentWidget()) {
                widget->installEventFilter(this);
                m_watched.append(widget);
            }
        }
        place();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(AppTheme::kPrimary), kRingWidth));
        const qreal inset = kRingWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRingRadius, kRingRadius);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place()
    {
        if (!m_target || !m_target->isVisibleTo(m_form)) {
            hide();
            return;
        }
        const int out = kRingGap + kRingWidth;
        const QRect ring = QRect(m_target->mapTo(m_form, QPoint(0, 0)), m_target->size()).adjusted(-out, -out, out, out);
        // A row from edge to edge of a menu is ringed along the menu's edge.
        setGeometry(ring & m_form->rect());
        raise();
        show();
    }

    QWidget *m_form;
    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_watched;
};

// Sees every change of the focus in the window, for the form's widgets.
class KeyboardFocusMarks : public QObject
{
public:
    explicit KeyboardFocusMarks(QWidget *form)
        : QObject(form)
        , m_form(form)
        , m_ring(new FocusRing(form))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::FocusIn
            && type != QEvent::FocusOut)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !m_form->isAncestorOf(widget))
            return false;
        switch (type) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                m_byKeyboard = true;
            break;
        }
        case QEvent::MouseButtonPress:
            m_byKeyboard = false;
            break;
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::ShortcutFocusReason)
                m_byKeyboard = true;
            else if (reason == Qt::MouseFocusReason)
                m_byKeyboard = false;
            m_ring->follow(m_byKeyboard ? ringTarget(widget) : nullptr);
            break;
        }
        case QEvent::FocusOut:
            m_ring->follow(nullptr);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A text field's input gets the focus; the ring goes round its frame.
    QWidget *ringTarget(QWidget *focused) const
    {
        QWidget *target = focused;
        for (QWidget *up = focused->parentWidget(); up && up != m_form; up = up->parentWidget()) {
            if (up->focusProxy() == target)
                target = up;
        }
        return target;
    }

    QWidget *m_form;
    FocusRing *m_ring;
    // Since the last Tab or Shift+Tab in the form, no click in it: the focus
    // is the keyboard's, also where it comes back after a nested dialog.
    bool m_byKeyboard = false;
};

} // namespace

void markKeyboardFocus(QWidget *form)
{
    new KeyboardFocusMarks(form);
}
