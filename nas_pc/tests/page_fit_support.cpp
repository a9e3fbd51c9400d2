/*
 * Finds text and layout that do not fit in an opened window, and sets up the signed-in application
 * that the checks run on. Most checkers walk the live widget tree and return their findings as
 * strings, so an empty list means a pass. Text that widgets paint themselves is found by rendering
 * them into a paint device that records strings instead of drawing. expectEveryViewFits drives a
 * run: size the window, open the view, settle, save a picture, collect faults. Geometry is read as
 * it stands, so a page must be settled before it is checked. PageFitTest's destructor puts device
 * state and language back.
 */
#include "page_fit_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/media/music_play_manager.h"
#include "nas_core/refresh/load_footer.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/tests/tool_tip_support.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/hover_fill_button.h"
#include "nas_core/widget/placeholder_tip.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/login/login_page.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/music/music_mini_view.h"
#include "nas_pc/pages/setting/network_sdk.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "nas_pc/pages/sync/sync_page.h"
#include "nas_pc/pages/sync/sync_sdk.h"
#include "nas_pc/widget/download_application_widget.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "testing/demo/demo_sync.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Builds the path from the outermost ancestor below the window down to the widget, as in "Panel >
// QLabel#title". The window is left out, so describing a window itself gives an empty string.
QString describe(const QWidget *widget)
{
    QStringList chain;
    for (const QWidget *at = widget; at && !at->isWindow(); at = at->parentWidget())
        chain.prepend(QString::fromLatin1(at->metaObject()->className())
                      + (at->objectName().isEmpty() ? QString() : u'#' + at->objectName()));
    return chain.join(u" > "_s);
}

// Window coordinates let widgets with different parents be compared with each other, and with
// pixels of a picture of the window.
QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QString rectText(const QRect &rect)
{
    return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Inside the content of a scroll area that scrolls by design (its bar is allowed).
bool scrolledContent(const QWidget *widget, const QList<const QAbstractScrollArea *> &scrolling)
{
    // A viewport is not its own ancestor, so it is still checked itself; what lies inside it is
    // exempt, since scrolling may place it beyond the visible part.
    for (const QAbstractScrollArea *area : scrolling) {
        if (area->viewport()->isAncestorOf(widget))
            return true;
    }
    return false;
}

// The longest line of a plain text in `font`'s metrics.
int textWidth(const QFontMetrics &metrics, const QString &text)
{
    // Counts explicit line breaks and no wrapping; an empty text is 0 wide.
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// A one-column list whose rows are not as wide as its viewport: rows laid out
// for another width run past it or leave part of it empty.
std::optional<QString> rowWidthFault(const QListView *list)
{
    // Icon mode, wrapping lists and empty lists have no single row width to compare.
    if (list->viewMode() != QListView::ListMode || list->isWrapping() || !list->model()
        || list->model()->rowCount(list->rootIndex()) == 0)
        return std::nullopt;
    // The first row stands for the others, as the delegate or the view lays out the single column
    // at one width.
    const int row = list->visualRect(list->model()->index(0, 0, list->rootIndex())).width();
    // Spacing surrounds a row on both sides: a viewport 300 wide with a spacing of 4 leaves 292
    // for the row.
    const int room = list->viewport()->width() - 2 * list->spacing();
    if (row == room)
        return std::nullopt;
    return describe(list) + u" has rows "_s + QString::number(row) + u" wide in "_s + QString::number(room);
}

// A load footer over the last row of its list scrolled to the end.
std::optional<QString> footerFault(const LoadFooter *footer)
{
    // The footer has to be a direct child of the view. A missing view or model leaves rows at 0,
    // and the test of rows comes first below, so the null bar is not touched.
    const auto *view = qobject_cast<const QAbstractItemView *>(footer->parentWidget());
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    const int rows = model ? model->rowCount(view->rootIndex()) : 0;
    const QScrollBar *bar = view ? view->verticalScrollBar() : nullptr;
    // Before the end of the list the footer may well lie over a row, as further scrolling frees
    // it. A list too short to scroll has value and maximum equal and counts as being at its end.
    if (rows == 0 || bar->value() != bar->maximum())
        return std::nullopt;
    // visualRect answers in viewport coordinates while the footer's geometry is in those of the
    // view, so the row is shifted by the viewport's offset before the two are compared.
    const QRect last = view->visualRect(model->index(rows - 1, 0, view->rootIndex()))
                           .translated(view->viewport()->geometry().topLeft());
    if (!last.intersects(footer->geometry()))
        return std::nullopt;
    return describe(footer) + u" \""_s + footer->text() + u"\" covers the last row at the end of the list"_s;
}

// A scroll bar, of a light or a dark page, whose handle, as `shot` shows the
// window, hardly stands out from the groove beside it.
std::optional<QString> handleFault(const QScrollBar *bar, const QImage &shot)
{
    // QScrollBar's own initStyleOption is protected, so the option is filled by hand. The style
    // derives the handle's place and length from range, page step and position; a field left out
    // would move the sampled points.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    const QStyle *style = bar->style();
    const QRect handle = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    // The middle of the longer stretch of groove beside the handle.
    const bool vertical = bar->orientation() == Qt::Vertical;
    // Lengths of free groove on each side of the handle. With a vertical groove from 0 to 199 and
    // a handle from 0 to 49, before is 0 and after is 150, so the sample is taken at 49 + 75 =
    // 124.
    const int before = vertical ? handle.top() - groove.top() : handle.left() - groove.left();
    const int after = vertical ? groove.bottom() - handle.bottom() : groove.right() - handle.right();
    // With less than 8 pixels free on either side there is no groove to sample clear of the
    // handle's edge, so nothing is reported.
    if (std::max(before, after) < 8)
        return std::nullopt;
    const int along = before > after ? (vertical ? groove.top() : groove.left()) + before / 2
                                     : (vertical ? handle.bottom() : handle.right()) + after / 2;
    // Crosswise both samples sit on the handle's centre line, so they differ by handle against
    // groove and not by the bar's border.
    const QPoint free = vertical ? QPoint(handle.center().x(), along) : QPoint(along, handle.center().y());
    // Expects one image pixel for each window coordinate in the shot.
    const QPoint origin = inWindow(bar).topLeft();
    const int grooveGrey = qGray(shot.pixel(origin + free));
    // The absolute difference serves light and dark pages alike: grey 200 on 230 differs by 30 and
    // passes, 215 on 230 differs by 15 and is reported.
    if (std::abs(qGray(shot.pixel(origin + handle.center())) - grooveGrey) >= 24)
        return std::nullopt;
    return describe(bar) + u" has a handle that hardly stands out from its groove (grey levels "_s
           + QString::number(qGray(shot.pixel(origin + handle.center()))) + u" on "_s
           + QString::number(qGray(shot.pixel(origin + free))) + u')';
}

// Keeps the lines of text that a painting draws, with where they start, and draws nothing.
class TextRecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating missing ones, so text arrives in
    // drawTextItem and its transform in updateState.
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // QPainter reports a state when it changes, not with each text, so the last transform is kept
    // for the texts that follow.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        // The position is the start of the baseline. Mapping it through the transform gives device
        // coordinates, and rounding to whole pixels lets painterOf compare two recordings for
        // equality.
        texts.push_back({item.text(), m_transform.map(at).toPoint()});
    }

    using QPaintEngine::drawPolygon;
    // Overriding one overload would hide the QPoint one, hence the using declaration. The base
    // class turns rectangles, lines and ellipses into polygons or paths, so these empty bodies
    // swallow them as well.
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

    std::vector<PaintedText> texts;

private:
    QTransform m_transform;
};

// A device of a widget's size and resolution whose painting only keeps its texts.
class TextRecorder : public QPaintDevice
{
public:
    // The widget is not owned and has to outlive the recorder, as metric() reads it during
    // painting.
    explicit TextRecorder(const QWidget *widget)
        : m_widget(widget)
    {
    }

    // QPaintDevice declares this function const but hands out an engine that painting changes,
    // which is why m_engine is mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    std::vector<PaintedText> &texts() { return m_engine.texts; }

protected:
    // QPainter lays out fonts by these figures. Passing on the widget's own resolution makes text
    // measure, wrap and elide as it does on the widget.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_widget->width();
        case PdmHeight: return m_widget->height();
        case PdmWidthMM: return m_widget->widthMM();
        case PdmHeightMM: return m_widget->heightMM();
        case PdmDpiX: return m_widget->logicalDpiX();
        case PdmDpiY: return m_widget->logicalDpiY();
        case PdmPhysicalDpiX: return m_widget->physicalDpiX();
        case PdmPhysicalDpiY: return m_widget->physicalDpiY();
        case PdmDepth: return 32;
        case PdmNumColors: return std::numeric_limits<int>::max();
        // A ratio of 1 keeps recorded positions in the widget's logical coordinates, whatever the
        // scale of the screen. The next case gives the same ratio in Qt's fixed-point form.
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: break;
        }
        return 0;
    }

private:
    const QWidget *m_widget;
    mutable TextRecordingEngine m_engine;
};

// The tooltip that `target` shows when the pointer rests at `at`.
QString tooltipAt(QWidget *target, const QPoint &at)
{
    QToolTip::hideText();
    // Sending the event directly makes the target answer at once, without moving the pointer or
    // waiting for Qt's wake-up delay. The result is empty when no tip appears.
    QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    // Qt's own tip or the kit's tip above its target.
    const QLabel *shown = shownToolTip();
    const QString tip = shown ? shown->text() : QString();
    // Gone at once, not after the tip's fading delay, so that it is not taken for part of the page.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::ToolTip)
            window->hide();
    }
    return tip;
}

} // namespace

// Stricter than cutTextsWithoutTooltip: a label has to show its text itself, and a tooltip does
// not make up for a cut.
QStringList textsNotWhole(QWidget *area)
{
    QStringList faults;
    for (const QLabel *label : area->findChildren<QLabel *>()) {
        // Visibility is asked relative to the area, so the check also works while the area's own
        // window is hidden.
        if (!label->isVisibleTo(area) || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        const auto *elided = qobject_cast<const ElidedLabel *>(label);
        // An elided label reports its own cut, a wrapping one loses text in height, and any other
        // loses it in width.
        const bool cut = elided            ? elided->isElided()
                         : label->wordWrap() ? label->heightForWidth(room.width()) > room.height()
                                             : textWidth(label->fontMetrics(), label->text()) > room.width();
        if (cut)
            faults << describe(label) + u" does not show \""_s + label->text() + u"\" whole"_s;
    }
    return faults;
}

// Positions come back in the widget's own coordinates, since rendering starts at its top left
// corner. The flags decide whether texts of child widgets are included.
std::vector<PaintedText> paintedTexts(QWidget *widget, QWidget::RenderFlags flags)
{
    TextRecorder recorder(widget);
    widget->render(&recorder, QPoint(), QRegion(), flags);
    return std::move(recorder.texts());
}

// A cut is recognised by an ellipsis at the end, as in "Holiday pho…"; text shortened at its start
// or middle does not count.
bool isCut(const PaintedText &painted)
{
    return painted.text.endsWith(u'…');
}

// A hint is painted while the field is empty, so fields that hold text are passed over.
QStringList cutHints(QWidget *area)
{
    QStringList faults;
    for (const QLineEdit *edit : area->findChildren<QLineEdit *>()) {
        if (edit->isVisibleTo(area) && edit->text().isEmpty() && placeholderIsCut(edit))
            faults << describe(edit) + u" cuts its hint \""_s + edit->placeholderText() + u'"';
    }
    return faults;
}

// The visible widget of `area` that paints `line` where the area's painting has it: first among the
// widgets under its start, then among all (a text may be painted past its widget's edge).
QWidget *painterOf(QWidget *area, const PaintedText &line)
{
    // findChildren leaves out the area itself, which may paint text too.
    QList<QWidget *> widgets = area->findChildren<QWidget *>();
    widgets.prepend(area);
    // Paints the widget by itself and shifts its texts by its place in the area. Both text and
    // position must match, so equal texts on two widgets are told apart.
    const auto paints = [area, &line](QWidget *widget) {
        const QPoint origin = widget->mapTo(area, QPoint(0, 0));
        const auto own = paintedTexts(widget);
        return std::any_of(own.begin(), own.end(), [&](const PaintedText &text) {
            return text.text == line.text && text.at + origin == line.at;
        });
    };
    // render() would paint a hidden widget as well, so hidden ones are dropped lest they claim a
    // line.
    widgets.removeIf([area](QWidget *widget) { return widget != area && !widget->isVisibleTo(area); });
    // The cheap pass: the rectangle test comes first, so only widgets under the line's start are
    // painted.
    for (QWidget *widget : widgets) {
        if (QRect(widget->mapTo(area, QPoint(0, 0)), widget->size()).contains(line.at) && paints(widget))
            return widget;
    }
    // Reached when no widget under the start paints the line; now each remaining widget may be
    // painted. Null means that none of them draws it alone at that place.
    const auto found = std::find_if(widgets.begin(), widgets.end(), paints);
    return found == widgets.end() ? nullptr : *found;
}

QStringList cutTextsWithoutTooltip(QWidget *area)
{
    QStringList faults;
    // The area is painted once, children included, and only the widgets under a cut line one by one:
    // Qt walks the whole window before each painting, so painting every widget apart made the check
    // quadratic in the window's widgets.
    for (const PaintedText &line : paintedTexts(area, QWidget::DrawWindowBackground | QWidget::DrawChildren)) {
        if (!isCut(line))
            continue;
        QWidget *widget = painterOf(area, line);
        if (!widget) {
            faults << u"no widget paints \""_s + line.text + u"\" alone where the window shows it"_s;
            continue;
        }
        // Tooltip events take positions relative to their target, so the line is moved from area
        // to widget coordinates.
        const PaintedText painted{line.text, line.at - widget->mapTo(area, QPoint(0, 0))};
        // Over the line's first letters, above its baseline.
        const QString tip = tooltipAt(widget, painted.at + QPoint(2, -4));
        // A wrapped text's last line is part of the whole text.
        const QString start = painted.text.chopped(1);
        // "Holiday pho…" has the start "Holiday pho"; the tip "Holiday photos" contains it and is
        // longer, so it passes, while an empty tip fails.
        if (tip.size() <= start.size() || !tip.contains(start))
            faults << describe(widget) + u" cuts \""_s + painted.text + u"\" and shows no whole text but \""_s + tip
                          + u'"';
    }
    return faults;
}

// Does nothing unless the environment variable names a folder. The folder is not created here and
// a failed save is not reported.
void saveShot(QWidget &window, const QString &name, const QSize &size)
{
    const QString folder = qEnvironmentVariable("NAS_PAGE_FIT_SHOTS");
    if (folder.isEmpty())
        return;
    const bool chinese = nas::i18n::LocaleRuntime::instance().currentLocale() == nas::i18n::AppLocale::zhCn;
    QString file = (chinese ? u"zh-"_s : u"en-"_s) + name + u'-' + QString::number(size.width()) + u'x'
                   + QString::number(size.height());
    // A run of other characters becomes one underscore, so "Login, after a resize" turns into
    // "Login_after_a_resize". This happens before the folder and the suffix are added, so their
    // slash and dot survive.
    file.replace(QRegularExpression(u"[^A-Za-z0-9_-]+"_s), u"_"_s);
    window.grab().save(folder + u'/' + file + u".png"_s);
}

// The two flags say in which directions this window may scroll. The bars are gone through first,
// because the widget loop needs the finished list of scrolling areas to know whose content to
// exempt.
QStringList fitFaults(QWidget *window, bool verticalScroll, bool sidewaysScroll)
{
    QStringList faults;
    QList<const QAbstractScrollArea *> scrolling;
    for (const QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        if (!bar->isVisibleTo(window) || bar->maximum() == 0)
            continue;
        // Qt puts a scroll area's bar into a container widget, so the area is the bar's
        // grandparent. A bar without such an area is reported even where scrolling is allowed.
        const auto *area = qobject_cast<const QAbstractScrollArea *>(bar->parentWidget()->parentWidget());
        const bool byDesign = bar->orientation() == Qt::Vertical ? verticalScroll : sidewaysScroll;
        if (byDesign && area)
            scrolling.append(area);
        else
            faults << u"scroll bar in "_s + describe(bar);
    }
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || widget->size().isEmpty() || scrolledContent(widget, scrolling))
            continue;
        const QWidget *parent = widget->parentWidget();
        // At most one of these two faults is given for a widget. A direct child of the window
        // needs no parent check, since the window check has covered it.
        if (!window->rect().contains(inWindow(widget)))
            faults << describe(widget) + u" lies outside the window"_s;
        else if (parent != window && !inWindow(parent).contains(inWindow(widget)))
            faults << describe(widget) + u" is cut by its parent: "_s + rectText(inWindow(widget)) + u" in "_s
                          + rectText(inWindow(parent));
        const auto *label = qobject_cast<const QLabel *>(widget);
        // Elided labels cut on purpose and wrapping ones are not bound to one line. Rich text is
        // left out because its tags would be measured as visible letters.
        if (label && !qobject_cast<const ElidedLabel *>(label) && !label->wordWrap()
            && label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text())
            && textWidth(label->fontMetrics(), label->text()) > label->contentsRect().width())
            faults << describe(widget) + u" cuts \""_s + label->text() + u'"';
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        // The minimum size hint is taken as the room the button needs for its text.
        if (button && !button->text().isEmpty() && button->minimumSizeHint().width() > button->width())
            faults << describe(widget) + u" cuts \""_s + button->text() + u'"';
        const auto *chip = qobject_cast<const DownloadApplicationWidget *>(widget);
        if (chip && chip->width() > chip->sizeHint().width())
            faults << describe(widget) + u" stretches to "_s + QString::number(chip->width()) + u" wide for "_s
                          + QString::number(chip->sizeHint().width());
        // A page action's label may wrap, but not lose its end.
        const auto *action = qobject_cast<const HoverFillButton *>(widget);
        // Line breaks count as spaces: "Download\nnow" equals the label "Download now", while
        // "Download\nno…" does not.
        if (action && !action->label().isEmpty() && QString(action->text()).replace(u'\n', u' ') != action->label())
            faults << describe(widget) + u" cuts \""_s + action->label() + u'"';
    }
    // One picture serves all the bars; handleFault judges what was really painted, style sheets
    // included.
    const QImage shot = window->grab().toImage();
    for (const QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        if (bar->isVisibleTo(window) && bar->maximum() > 0)
            faults << handleFault(bar, shot).value_or(QString());
    }
    for (const QListView *list : window->findChildren<QListView *>()) {
        if (list->isVisibleTo(window))
            faults << rowWidthFault(list).value_or(QString());
    }
    for (const LoadFooter *footer : window->findChildren<LoadFooter *>()) {
        if (footer->isVisibleTo(window))
            faults << footerFault(footer).value_or(QString());
    }
    // The checks above add an empty string for each pass; without this removal a window without
    // faults would still give a list that is not empty.
    faults.removeAll(QString());
    return faults;
}

// Natural height: the layout's at the area's width.
QStringList needlessScrollBars(QWidget *window)
{
    QStringList faults;
    for (const QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        if (bar->orientation() != Qt::Vertical || !bar->isVisibleTo(window) || bar->maximum() == 0)
            continue;
        // Only a QScrollArea has a content widget whose layout can tell its height, so item views
        // and other areas are passed over.
        const auto *area = qobject_cast<const QScrollArea *>(bar->parentWidget()->parentWidget());
        const QLayout *content = area && area->widget() ? area->widget()->layout() : nullptr;
        if (!content)
            continue;
        const QSize room = area->viewport()->size();
        // Wrapping content grows taller as it gets narrower, so its height is asked for at the
        // viewport's width; a plain size hint could assume another width.
        const int natural = content->hasHeightForWidth() ? content->totalHeightForWidth(room.width())
                                                         : content->totalSizeHint().height();
        // Content 400 high in 420 needs no bar and is reported; 430 in 420 does.
        if (natural <= room.height())
            faults << u"scroll bar in "_s + describe(bar) + u" over "_s + QString::number(natural) + u" high content in "_s
                          + QString::number(room.height());
    }
    return faults;
}

PageFitTest::PageFitTest()
{
    // The window's own look, as the application puts it on.
    AppTheme::apply(*qApp, false);
    // The language is the test's parameter and is set before the application runs, so that pages
    // are built in it.
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(GetParam());
    sdk.reset();
    sdk.signIn();
    // Signing in finishes through events, so it is waited for. A constructor cannot use ASSERT
    // macros, and throwing keeps the test body from running without a user.
    if (!processEventsUntil([this] { return sdk.repository().isAdminUser(); }))
        throw std::runtime_error("the administrator did not sign in");
    registerHeaderServices(sdk.repository());
    app.resize(MyApp::kMinimumSize);
    app.show();
    app.run(sdk.repository());
}

PageFitTest::~PageFitTest()
{
    // The device's model, services and sync folders are put back to their defaults, so changes
    // made by useBusyDualPortDevice or openSyncSection do not last beyond this test.
    fixture::FakeDevice &device = sdk.nas().device();
    device.state().profile().model = fixture::DeviceProfile().model;
    device.services() = fixture::DeviceServices();
    device.syncEngine() = fixture::SyncEngine();
    app.navigator().clearAndPush(u"/login"_s);
    // Pages left by the navigation may still wait for deferred deletion. They are deleted here,
    // before the header services are removed from the locator.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Locator::instance().remove<HeaderServices>();
    drainEvents();
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
}

// Clearing the stack first makes the result independent of what was open before: the new page lies
// directly over home.
QWidget *PageFitTest::pushOverHome(const QString &route, const QVariant &arguments)
{
    app.navigator().clearAndPush(u"/home"_s);
    app.navigator().push(route, arguments);
    return app.navigator().current()->page();
}

QWidget *PageFitTest::settingPage(SettingEntry entry)
{
    auto *home = open<SettingHomePage>(u"/home/setting"_s);
    home->select(entry);
    return home->page(entry);
}

// Gives the pages their widest network texts: all ports connected, top rates and full masks. It
// returns once the repository reports the dual-port model, so pages opened afterwards see it.
void PageFitTest::useBusyDualPortDevice()
{
    fixture::FakeDevice &device = sdk.nas().device();
    device.state().profile().model = QString::fromLatin1(NetworkSdk::kDualPortModel);
    fixture::DeviceNetwork &network = device.services().network;
    for (fixture::NetworkInterface *port : {&network.eth0, &network.eth1, &network.wlan0}) {
        port->carrier = true;
        // Divided by 8 and then by 1,048,576 this gives 1023.9, just under the 1024 that
        // 8'589'934'592 would reach.
        port->rxSpeed = 8'589'000'000; // about 1023.9 MB/S, the widest rate text
        port->txSpeed = 8'589'000'000;
    }
    network.eth1.address = u"127.0.0.4"_s;
    // Three digits in each group make the longest mask text possible, 15 characters.
    network.eth0.mask = network.eth1.mask = network.wlan0.mask = u"255.255.255.255"_s;
    network.wifiName = u"Home network 5G"_s;
    // Read as the periodic refresh does, without waiting for its timer: the server
    // worker re-arms it from the end of the move of time it fired in, so its
    // next turn may lie beyond one interval from here.
    const SdkResponse<SdkUserInfo> info = await(NasUser::getInfo());
    if (!info.status())
        throw std::runtime_error("the user record was not read again");
    await(database().userDao().updateUserInfo(info.data()));
    // Writing the record does not update the repository at once, so its model is waited for.
    if (!processEventsUntil([this] { return sdk.repository().nasModel() == QLatin1String(NetworkSdk::kDualPortModel); }))
        throw std::runtime_error("the user record was not stored again");
}

void PageFitTest::openSyncSection()
{
    fixture::FakeDevice &device = sdk.nas().device();
    // A fresh engine comes before the seeding, so a second call does not add to the folders of the
    // first.
    device.syncEngine() = fixture::SyncEngine();
    seedDemoSync(device);
    const qsizetype folders = qsizetype(device.syncEngine().folders().size());
    app.navigator().clearAndPush(u"/home"_s);
    auto *home = qobject_cast<Home *>(app.navigator().current()->page());
    // A click on the menu entry switches the section as a user would, instead of setting it behind
    // the menu's back.
    QTest::mouseClick(home->sideMenu()->entry(SideMenu::kSyncEntry), Qt::LeftButton);
    auto *sync = qobject_cast<Sync *>(home->sections()->currentWidget());
    // The expected number comes from the device itself, so changed demo data needs no change here.
    if (!sync || !processEventsUntil([sync, folders] { return sync->sdk().folderList.size() == folders; }))
        throw std::runtime_error("the sync folders were not listed");
}

Login *PageFitTest::openSignIn(int tab)
{
    app.navigator().clearAndPush(u"/login"_s);
    auto *login = qobject_cast<Login *>(app.navigator().current()->page());
    login->loginSdk().tabIndex.set(tab);
    return login;
}

// First waits for running animations that are direct children of the page, then moves the test
// clock by 20 times 50 ms, one second in all. Events are drained after each step, so a timer
// started by one step can fire in a later one.
void PageFitTest::settle()
{
    QWidget *page = app.navigator().current()->page();
    processEventsUntil([page] {
        const auto slides = page->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly);
        return std::none_of(slides.begin(), slides.end(), [](const QAbstractAnimation *slide) {
            return slide->state() == QAbstractAnimation::Running;
        });
    });
    for (int round = 0; round < 20; ++round) {
        sdk.clock().advance(std::chrono::milliseconds(50));
        drainEvents();
    }
}

void showAfterTheOthers(QTabBar *tabs, int tab)
{
    // Visits every tab and then returns: with three tabs and tab 1 wanted, the order is 0, 1, 2,
    // 1. The wanted page is thus seen after the others have had their turn.
    for (int other = 0; other < tabs->count(); ++other)
        tabs->setCurrentIndex(other);
    tabs->setCurrentIndex(tab);
}

void closeDialogs()
{
    DialogHost *host = DialogHost::instance();
    // Ends because each dismissal is expected to lower the count. No host means no dialogs.
    while (host && host->openCount() > 0)
        host->dismiss();
}

// Wraps open so that each run starts without dialogs left by the view before. A negative number
// skips the dialog check, 0 demands that none is open, and a larger one is waited for and then has
// to match exactly. Unless it is negative, a DialogHost must exist once open has run.
View view(const QString &name, std::function<void(PageFitTest &)> open, bool verticalScroll, bool sidewaysScroll,
          int dialogs)
{
    View shown{name,
               [open = std::move(open), name, dialogs](PageFitTest &f) {
                   closeDialogs();
                   open(f);
                   if (dialogs < 0)
                       return;
                   // Some dialogs open once the device has answered.
                   processEventsUntil([dialogs] { return DialogHost::instance()->openCount() >= dialogs; });
                   EXPECT_EQ(DialogHost::instance()->openCount(), dialogs) << name.toStdString();
               },
               verticalScroll};
    shown.sidewaysScroll = sidewaysScroll;
    return shown;
}

// Takes the number of dialogs before the scroll flag, the other way round from view(), and does
// not allow sideways scrolling.
View dialogView(const QString &name, std::function<void(PageFitTest &)> open, int dialogs, bool verticalScroll)
{
    return view(name, std::move(open), verticalScroll, false, dialogs);
}

// Opening at a size and arriving there by resizing can lay a page out differently, so both ways
// are returned as views of their own.
std::vector<View> atBothSizes(const View &shown)
{
    View large = shown;
    large.sizes = kSmallestAndLarge;
    View resized = large;
    resized.name += u", after a resize"_s;
    resized.resized = true;
    return {large, resized};
}

std::vector<View> withMiniPlayer(const View &shown)
{
    // The current page must be Home, so this suits views that open one of its sections, not pages
    // pushed over it. The ASSERT leaves just this lambda.
    const auto coversNothing = [](PageFitTest &f) {
        f.settle();
        auto *home = qobject_cast<Home *>(f.app.navigator().current()->page());
        ASSERT_NE(home, nullptr);
        const QWidget *page = home->sections()->currentWidget();
        EXPECT_FALSE(QRect(page->mapTo(home, QPoint(0, 0)), page->size()).intersects(home->musicMiniView()->geometry()))
            << "the mini player lies over the page";
    };
    View over = shown;
    over.name += u", mini player shown over it"_s;
    over.sizes = kSmallestAndLarge;
    // The player is switched off first, as an earlier view may have left it on. Settling before it
    // appears gives the section its full room first, so the check shows whether it makes way.
    over.open = [open = shown.open, coversNothing](PageFitTest &f) {
        MusicPlayManager::instance().showMiniView.set(false);
        open(f);
        f.settle();
        MusicPlayManager::instance().showMiniView.set(true);
        coversNothing(f);
    };
    // Copied from over to keep its sizes; the name and the way of opening are replaced. Here the
    // section is laid out with the player already showing.
    View before = over;
    before.name = shown.name + u", mini player shown before"_s;
    before.open = [open = shown.open, coversNothing](PageFitTest &f) {
        MusicPlayManager::instance().showMiniView.set(true);
        open(f);
        coversNothing(f);
    };
    return {over, before};
}

void expectEveryViewFits(PageFitTest &test, const std::vector<View> &views, bool tipped)
{
    for (const View &view : views) {
        for (const QSize &size : view.sizes) {
            SCOPED_TRACE((view.name + u" at "_s + QString::number(size.width()) + u'x' + QString::number(size.height()))
                             .toStdString());
            // Picks a size to come from. With sizes A and B, a resized view checked at A opens at
            // B, settles and is then resized to A. With a single size there is no other, and the
            // view opens at the size it is checked at.
            const auto other = std::find_if(view.sizes.begin(), view.sizes.end(),
                                            [size](const QSize &one) { return one != size; });
            const QSize openedAt = view.resized && other != view.sizes.end() ? *other : size;
            test.app.resize(openedAt);
            view.open(test);
            if (openedAt != size) {
                test.settle();
                test.app.resize(size);
            }
            test.settle();
            // The view's own hook runs on the settled page and before the picture, so the picture
            // and the checks see what it changed.
            if (view.settled)
                view.settled(test);
            saveShot(test.app, view.name, size);
            const QStringList faults = fitFaults(&test.app, view.verticalScroll, view.sidewaysScroll)
                                       + (tipped ? cutTextsWithoutTooltip(&test.app) : QStringList());
            // EXPECT rather than ASSERT lets the remaining views and sizes run after a failure;
            // the trace above names the one at fault.
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
    test.app.resize(MyApp::kMinimumSize);
}

std::string pageFitLanguageName(const ::testing::TestParamInfo<QString> &info)
{
    // GoogleTest needs distinct parameter names made of letters, digits or underscores. Any
    // language but "en" is named Chinese, so a third one would need a name of its own.
    return info.param == u"en" ? std::string("English") : std::string("Chinese");
}
