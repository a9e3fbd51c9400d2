/*
 * Shows one of four faces for a list: loading, error, empty or content. m_pages holds them by
 * State, and setState brings the matching one to the front of the stack. The empty face can also
 * lie over the list instead of being a page of the stack; m_emptyOverList records this, and
 * setState then keeps the content page current and only shows or hides the face. Callers can get
 * the state from stateOf and pass it on to setState.
 */
#include "nas_core/widget/list_states.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using nas_file_manager::i18n::t;

QWidget *newCentredColumn(std::initializer_list<QWidget *> children)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setSpacing(16);
    // Equal stretches above and below keep the children in the vertical middle.
    column->addStretch(1);
    for (QWidget *child : children)
        column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QWidget *newEmptyFace(const ListStates::Empty &empty, QLabel *text)
{
    QWidget *face = nullptr;
    if (empty.picture.isEmpty()) {
        face = newCentredColumn({text});
    } else {
        auto *picture = new LoadAssetImage(empty.picture, empty.pictureSize.width(), empty.pictureSize.height());
        picture->allowShrinking(empty.pictureSize / 3);
        face = newCentredColumn({picture, text});
    }
    if (empty.boxHeight <= 0)
        return face;
    // With a box height the face keeps to the top and the stretch takes the rest: at 300 the text
    // is centred in the upper 300 pixels, not in the whole page.
    face->setFixedHeight(empty.boxHeight);
    auto *top = new QWidget;
    auto *column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(face);
    column->addStretch(1);
    return top;
}

} // namespace

ListStates::ListStates(QWidget *content, Empty empty, std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
{
    auto *errorText = new QLabel;
    errorText->setAlignment(Qt::AlignCenter);
    get606266Style(15).applyTo(errorText);
    m_retry = new MyButton(QString(), std::move(retry), MyButton::filled(14));
    m_retry->setObjectName(QStringLiteral("listRetry"));

    m_emptyText = new QLabel;
    m_emptyText->setObjectName(QStringLiteral("listEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_emptyText->setFixedWidth(560);
    get909399Style(14).applyTo(m_emptyText);

    m_pages[int(State::loading)] = newCentredColumn({new Spinner(32, QColor::fromRgb(AppTheme::kPrimary))});
    m_pages[int(State::error)] = newCentredColumn({errorText, m_retry});
    m_pages[int(State::empty)] = newEmptyFace(empty, m_emptyText);
    m_pages[int(State::content)] = content;
    for (QWidget *page : m_pages)
        m_stack->addWidget(page);
    // Each face's texts follow the language for as long as that face lives:
    // the empty face may be replaced before the states go.
    bindTexts(m_pages[int(State::error)], [errorText, retry = m_retry] {
        errorText->setText(t().task().networkError());
        retry->setText(t().login().retry());
    });
    // Bound to the label itself, so the binding ends with the label when the empty face is
    // replaced.
    bindTexts(m_emptyText, [label = m_emptyText, text = empty.text] {
        label->setText(text());
        // Centred in its column, a wrapped text asks for the height of its lines itself.
        // An empty text has no height of its own (-1), which Qt would warn of.
        label->setFixedHeight(std::max(0, label->heightForWidth(label->width())));
    });
    m_stack->setCurrentWidget(m_pages[int(m_state)]);
}

ListStates::ListStates(RefreshList *list, Empty empty, std::function<void()> retry, QWidget *parent)
    : ListStates(list, list, std::move(empty), std::move(retry), parent)
{
}

ListStates::ListStates(QWidget *content, RefreshList *list, Empty empty, std::function<void()> retry, QWidget *parent)
    : ListStates(content, std::move(empty), std::move(retry), parent)
{
    // The delegated constructor has already made the empty face a page of the stack; this moves it
    // out and over the list.
    layEmptyFaceOver([list](QWidget *face) { list->layOver(face); });
}

ListStates::State ListStates::stateOf(bool loaded, bool refreshing, bool empty, bool failed)
{
    // The order of the tests matters. An empty list being refreshed shows loading even after a
    // failure, so a retry replaces the error face at once. A list with rows stays on content
    // whether it is refreshing or has failed.
    if (!loaded || (empty && refreshing))
        return State::loading;
    if (empty && failed)
        return State::error;
    return empty ? State::empty : State::content;
}

void ListStates::setEmptyPage(QWidget *page)
{
    QWidget *old = std::exchange(m_pages[int(State::empty)], page);
    // The new page takes the old one's place before that is removed. This expects the empty face
    // to be in the stack; one laid over the list is replaced through setEmptyPageOver.
    m_stack->insertWidget(m_stack->indexOf(old), page);
    m_stack->removeWidget(old);
    old->deleteLater();
    m_stack->setCurrentWidget(m_pages[int(m_state)]);
}

void ListStates::setEmptyPageOver(QWidget *page, const std::function<void(QWidget *)> &layOver)
{
    QWidget *old = std::exchange(m_pages[int(State::empty)], page);
    m_stack->removeWidget(old);
    old->deleteLater();
    layEmptyFaceOver(layOver);
}

void ListStates::layEmptyFaceOver(const std::function<void(QWidget *)> &layOver)
{
    QWidget *face = m_pages[int(State::empty)];
    // Taken out first, so that the stack no longer controls the face's visibility. For a page that
    // never was in the stack this does nothing.
    m_stack->removeWidget(face);
    layOver(face);
    // Set before setState, which reads it to choose between switching pages and showing the face.
    m_emptyOverList = true;
    setState(m_state);
}

void ListStates::setState(State state)
{
    m_state = state;
    const bool overList = m_emptyOverList && state == State::empty;
    // For an empty list under an overlaid face the content page stays current, since the list must
    // be visible for the face to show over it.
    m_stack->setCurrentWidget(m_pages[int(overList ? State::content : state)]);
    if (m_emptyOverList)
        m_pages[int(State::empty)]->setVisible(overList);
}
