#include "nas_core/widget/focus_ring.h"

#include "nas_core/theme/app_theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kRingWidth = 2;
// Between the widget's edge and the ring, so that the ring shows on a filled
// button of the accent colour as on a white one.
constexpr int kRingGap = 2;
constexpr qreal kRingRadius = 6;

// Drawn over the focused widget's neighbours, in its parent: the widget's own
// style sheet cannot paint over it.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(QWidget *form)
        : QWidget(form)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    void follow(QWidget *target)
    {
        if (m_target != target) {
            if (m_target)
                m_target->removeEventFilter(this);
            m_target = target;
            if (target) {
                target->installEventFilter(this);
                setParent(target->parentWidget());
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

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_target
            && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Hide))
            place();
        return false;
    }

private:
    void place()
    {
        if (!m_target || !m_target->isVisible()) {
            hide();
            return;
        }
        const int out = kRingGap + kRingWidth;
        setGeometry(m_target->geometry().adjusted(-out, -out, out, out));
        raise();
        show();
    }

    QPointer<QWidget> m_target;
};

// Sees every change of the focus in the window, for the form's widgets.
class KeyboardFocusMarks : public QObject
{
public:
    explicit KeyboardFocusMarks(QWidget *form)
        : QObject(form)
        , m_form(form)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !m_form->isAncestorOf(widget))
            return false;
        // The ring lives beside the widget it marks, and goes if their parent goes.
        if (!m_ring)
            m_ring = new FocusRing(m_form);
        if (event->type() == QEvent::FocusOut) {
            m_ring->follow(nullptr);
            return false;
        }
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            m_byKeyboard = true;
            break;
        case Qt::MouseFocusReason:
            m_byKeyboard = false;
            break;
        default: // the window's activation, a closed popup: as before
            break;
        }
        m_ring->follow(m_byKeyboard ? ringTarget(widget) : nullptr);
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
    QPointer<FocusRing> m_ring;
    bool m_byKeyboard = false;
};

} // namespace

void markKeyboardFocus(QWidget *form)
{
    new KeyboardFocusMarks(form);
}
