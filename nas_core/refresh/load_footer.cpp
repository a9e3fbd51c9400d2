/*
 * Shows one status line over the bottom of a list, chosen from the controller's load state, the
 * current pull and a briefly held message. Controller signals and setPull change these inputs, and
 * showState then derives text, spinner, colour, mouse handling and visibility from line(). Code
 * that changes an input has to end in showState, directly or through holdLine.
 */
#include "nas_core/refresh/load_footer.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/util/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using State = RefreshController::LoadState;

LoadFooter::LoadFooter(RefreshController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_spinner(new Spinner(16, QColor(AppTheme::kPrimary)))
    , m_label(new QLabel)
{
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    row->addWidget(m_spinner);
    row->addWidget(m_label);
    row->addStretch(1);
    connect(&controller, &RefreshController::loadStateChanged, this, [this] {
        const State state = m_controller.loadState();
        if (state == State::done || state == State::noMore) {
            holdLine(state == State::done ? Line::done : Line::noMore);
            return;
        }
        // Drops a held message from the previous load, so it cannot reappear once the new state
        // passes.
        m_held.reset();
        showState();
    });
    bindTexts(this, [this] { showState(); });
}

void LoadFooter::setArea(const QRect &viewport)
{
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a viewport with top 0
    // and height 600 has bottom 599, and the footer ends flush with it.
    setGeometry(viewport.left(), viewport.bottom() + 1 - kHeight, viewport.width(), kHeight);
}

void LoadFooter::setPull(qreal progress)
{
    // Compared before m_pull is overwritten: only the step from a positive pull to 0 counts as
    // letting go, so repeated zeros do not hold the line again.
    const bool letGo = m_pull > 0 && progress == 0;
    m_pull = progress;
    // A pull at a complete list says so for a moment after it.
    if (letGo && m_controller.loadState() == State::noMore)
        holdLine(Line::noMore);
    else
        showState();
}

// The order is the priority: loading hides everything else, a pull hides a failure, and a held
// message shows only when nothing else applies.
std::optional<LoadFooter::Line> LoadFooter::line() const
{
    const State state = m_controller.loadState();
    if (state == State::loading)
        return Line::loading;
    // A pull during a refresh loads nothing.
    if (m_pull > 0 && !m_controller.isRefreshing())
        return state == State::noMore ? Line::noMore : Line::pulling;
    if (state == State::failed)
        return Line::failed;
    return m_held;
}

QString LoadFooter::text() const
{
    // The label keeps its last text while the footer is hidden, so visibility decides.
    return isVisible() ? m_label->text() : QString();
}

QString LoadFooter::textOf(Line line) const
{
    // Read in the current language every time, as the language may have changed.
    const auto &t = nas_file_manager::i18n::t();
    switch (line) {
    case Line::pulling:
        return t.mine().pullToLoad();
    case Line::loading:
        return t.task().loading() + QStringLiteral("...");
    case Line::done:
        return t.mine().loadingComplete();
    case Line::noMore:
        return t.task().noMoreForNow();
    case Line::failed:
        return t.mine().loadingFailed();
    }
    return {};
}

void LoadFooter::holdLine(Line line)
{
    m_held = line;
    // Timers are not cancelled; each remembers its number, and an older one finds a newer number
    // and leaves the later message its full time.
    const int generation = ++m_holdGeneration;
    Clock::current()->singleShot(kHoldTime, this, [this, generation] {
        if (generation != m_holdGeneration)
            return;
        m_held.reset();
        showState();
    });
    showState();
}

void LoadFooter::showState()
{
    const auto shown = line();
    if (shown) {
        m_label->setText(textOf(*shown));
        m_spinner->setVisible(*shown == Line::loading);
    }
    // Only the retry line takes clicks, and looks it; other clicks reach the rows under it.
    const bool retry = shown == Line::failed;
    (retry ? get4887f8Style(14) : get999999Style(14)).applyTo(m_label);
    setAttribute(Qt::WA_TransparentForMouseEvents, !retry);
    setCursor(retry ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setVisible(shown.has_value());
    if (shown)
        raise();
}

void LoadFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The footer lies over the rows, so it paints an opaque background to keep them from showing
    // through the text.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.fillRect(QRect(0, 0, width(), 1), palette().color(QPalette::Midlight));
}

void LoadFooter::mouseReleaseEvent(QMouseEvent *event)
{
    // Other lines let the mouse through, so a click arrives here for the retry line; releasing
    // outside the footer does not start a load.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_controller.load();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
