/*
 * Shows a button whose popup changes the sort key and direction held in FileSdk. openPopup()
 * builds a new card for each click, marks the entries that match the present values and gives each
 * a handler that writes its value back and closes the popup. m_open is set around the popup's life
 * and turns the arrow.
 */
#include "nas_pc/pages/file/file_order.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_popup_card.h"
#include "nas_pc/pages/file/file_sdk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <array>

namespace {

using nas_file_manager::i18n::t;

const std::array<FilterItem<OrderItem>, 3> kOrderItems{{{OrderItem::createTime}, {OrderItem::name}, {OrderItem::size}}};
// true means descending. openPopup() picks the label by index, so swapping these two values would
// put each label on the wrong direction.
const std::array<FilterItem<bool>, 2> kDirections{{{true}, {false}}};

QString orderLabel(OrderItem item)
{
    switch (item) {
    case OrderItem::createTime: return t().file().sortTime();
    case OrderItem::name: return t().file().sortName();
    case OrderItem::size: return t().file().sortSize();
    }
    // Reached only by a value outside the enumerators above; the label is then empty.
    return {};
}

} // namespace

FileOrder::FileOrder(FileSdk &fileSdk, QWidget *parent)
    : QPushButton(parent)
    , m_fileSdk(fileSdk)
{
    setObjectName(QStringLiteral("fileOrder"));
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#fileOrder{border:none;background:transparent;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(10);
    auto *label = new QLabel;
    // Clicks on the label must reach the button under it; the arrow below is set the same way.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    getBlackStyle(14).applyTo(label);
    row->addWidget(label);
    m_arrow = new LoadAssetImage(QStringLiteral("file/icon_down"), 10, 10);
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_arrow);
    bindTexts(this, [this, label] {
        label->setText(t().file().sort());
        setAccessibleName(t().file().sort());
        // The label and arrow are children: the button's own hint knows nothing of them.
        setMinimumWidth(layout()->sizeHint().width());
    });
    m_open.bind(this, [this](bool open) { m_arrow->setName(open ? QStringLiteral("file/icon_up") : QStringLiteral("file/icon_down")); });
    connect(this, &QPushButton::clicked, this, &FileOrder::openPopup);
}

void FileOrder::openPopup()
{
    auto *card = new FilePopupCard(100);
    // The card is shown on the dialog host rather than inside this button, so its handlers may run
    // after the button is gone and test this guard first.
    const QPointer<FileOrder> self(this);
    for (const auto &option : kOrderItems) {
        // The mark of the current entry is worked out once, here. That is enough, because a choice
        // closes the card and the next click builds another.
        card->addEntry(orderLabel(option.value), [self, value = option.value] {
            if (!self)
                return;
            self->m_fileSdk.orderItem.set(value);
            closeFilePopup(self, kTag);
        }, m_fileSdk.orderItem.value() == option.value);
    }
    card->addDivider();
    for (std::size_t i = 0; i < kDirections.size(); ++i) {
        const bool value = kDirections[i].value;
        card->addEntry(i == 0 ? t().file().desc() : t().file().asc(), [self, value] {
            if (!self)
                return;
            self->m_fileSdk.descending.set(value);
            closeFilePopup(self, kTag);
        }, m_fileSdk.descending.value() == value);
    }
    // Set before the popup is shown, so that the false written by the close handler comes last.
    m_open.set(true);
    showFilePopup(this, card, kTag, [self] {
        if (self)
            self->m_open.set(false);
    });
}
