/*
 * Shows the device's messages under a back arrow and a title, on a white column wrapped in a
 * minimum size. The SDK object that the page creates holds the messages; a thin list model reads
 * them in place, and a delegate paints each row from the model's two roles. The load starts last
 * in the constructor, so the page opens with an empty list and fills through the list's change
 * signal once the device has answered.
 */
#include "nas_pc/pages/mine/mine_message_page.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/list_row_size.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/mine/mine_message_sdk.h"
#include "nas_pc/pages/mine/mine_widgets.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kMinWidth = 1080;
constexpr int kMinHeight = 680;
constexpr int kVerticalSpace = 10;
// The inset of the settings pages, the user management's in particular.
constexpr QMargins kPageMargins(30, 24, 30, 0);
// Starts past Qt::UserRole, so the body cannot collide with one of Qt's own roles. The page's test
// reads the body by the same number, Qt::UserRole + 1.
enum Role { BodyRole = Qt::UserRole + 1 };

// The page's messages as list rows: the title as display text, the body beside it.
class MessageListModel : public QAbstractListModel
{
public:
    MessageListModel(const ObservableList<SdkMessageList> &messages, QObject *parent)
        : QAbstractListModel(parent)
        , m_messages(messages)
    {
        // Any change resets the whole model, after which the view asks for the row count and the
        // data again. Nothing finer is needed, as a load replaces the list as a whole.
        connect(&messages, &ObservableListSignals::changed, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }

    // The model is flat: only the invalid root index has rows, and a message has none below it.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_messages.size(); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // An index past the end gets an empty value instead of a read outside the list.
        if (!index.isValid() || index.row() >= m_messages.size())
            return {};
        const SdkMessageList &message = m_messages.at(index.row());
        if (role == Qt::DisplayRole)
            return message.title();
        if (role == BodyRole)
            return message.body();
        return {};
    }

private:
    // A reference, not a copy: rowCount() and data() read the live list, so the list has to exist
    // for as long as the model is read.
    const ObservableList<SdkMessageList> &m_messages;
};

// Title (16) over body (14, grey), 10 px above and below.
class MessageDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // initStyleOption() has copied the title from the model; left in place, the style would
        // draw it a second time under the text painted below.
        background.text.clear();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

        const QRect area = option.rect.adjusted(0, kVerticalSpace, 0, -kVerticalSpace);
        const TextStyle title = get2B2929Style(16);
        const TextStyle body = get999999Style(14);
        const QFontMetrics titleMetrics(title.font(option.font));
        // The view hands the same painter to the rows that follow, so the font and pen set here
        // must not leak out.
        painter->save();
        painter->setFont(title.font(option.font));
        painter->setPen(title.color);
        painter->drawText(area.left(), area.top(), area.width(), titleMetrics.height(), Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width()));
        const QFontMetrics bodyMetrics(body.font(option.font));
        painter->setFont(body.font(option.font));
        painter->setPen(body.color);
        painter->drawText(area.left(), area.top() + titleMetrics.height() + 4, area.width(), bodyMetrics.height(),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          bodyMetrics.elidedText(index.data(BodyRole).toString(), Qt::ElideRight, area.width()));
        painter->restore();
    }

    // Has to add up the same parts as paint(). With line heights of 20 and 17 the row is 10 + 20 +
    // 4 + 17 + 10 = 61 px. The index is ignored because long texts are elided, not wrapped, which
    // gives the equal heights that setUniformItemSizes() promises to the view.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const int title = QFontMetrics(get2B2929Style(16).font(option.font)).height();
        const int body = QFontMetrics(get999999Style(14).font(option.font)).height();
        return listRowSize(kVerticalSpace + title + 4 + body + kVerticalSpace);
    }
};

} // namespace

MineMessagePage::MineMessagePage(QWidget *parent)
    : QWidget(parent)
    , m_sdk(new MineMessageSdk(this))
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("mineMessageContent"));
    // The selector limits the white background to this one widget; a rule without it would apply
    // to the child widgets too.
    content->setStyleSheet(QStringLiteral("#mineMessageContent{background:white;}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kPageMargins);
    column->setSpacing(0);

    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_back = new BackArrowButton(title);
    titleRow->addWidget(m_back);
    titleRow->addWidget(mine_widgets::label(get2B2929Style(18, 700), [] { return t().mine().mineMsg(); }, title));
    column->addWidget(new TopHeaderWidget({.title = title}));

    m_list = new QListView(content);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    // Model and delegate are children of the view, which does not take ownership of either through
    // its setters.
    m_list->setModel(new MessageListModel(m_sdk->messages, m_list));
    m_list->setItemDelegate(new MessageDelegate(m_list));
    column->addWidget(m_list, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, kMinWidth, kMinHeight));
    // Not awaited: the constructor returns while the request is still running.
    m_sdk->loadData();
}
