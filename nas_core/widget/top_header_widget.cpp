/*
 * Lays out a page header as one row: title, shared entries, message button, model chip and
 * optional trailing widget. The download entry, model name and user watch come from
 * HeaderServices, looked up in the Locator; the header works without it and skips what is not
 * provided. Texts are set through one language binding, and the chip's label is also refreshed
 * when the watched user changes.
 */
#include "nas_core/widget/top_header_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/language/translation_select.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// The device-model chip: grey on light grey, white on grey under the pointer.
class ModelChip : public QFrame
{
public:
    // `text` is an output: the label made here is stored in the caller's pointer, through which
    // the header later sets the model name. `hover` belongs to the caller too, and the enter and
    // leave events write to it.
    ModelChip(Observable<bool> &hover, QLabel *&text, QWidget *parent)
        : QFrame(parent)
        , m_hover(hover)
    {
        setObjectName(QStringLiteral("modelChip"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(28);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 4, 12, 4);
        row->setSpacing(6);
        auto *icon = new LoadAssetImage(QStringLiteral("mine/icon_sort"), 14, 14, ImageFormat::png, {}, this);
        row->addWidget(icon);
        text = new QLabel(this);
        text->setTextFormat(Qt::PlainText);
        row->addWidget(text);
        // The label pointer is copied into the capture, because `text` is a reference to the
        // caller's variable.
        hover.bind(this, [this, icon, label = text](bool hovered) {
            // The object name limits the background to the chip itself, while the QLabel rule
            // reaches its child label. A radius of 14 is half the fixed height of 28, which rounds
            // the ends fully.
            setStyleSheet(hovered ? QStringLiteral("#modelChip{background:#909399;border-radius:14px;}"
                                                   "QLabel{color:white;font-size:12px;}")
                                  : QStringLiteral("#modelChip{background:#F0F1F5;border-radius:14px;}"
                                                   "QLabel{color:#606266;font-size:12px;}"));
            icon->setTint(hovered ? QColor(Qt::white) : QColor());
            label->update();
        });
    }

protected:
    void enterEvent(QEnterEvent *) override { m_hover.set(true); }
    void leaveEvent(QEvent *) override { m_hover.set(false); }

private:
    Observable<bool> &m_hover;
};

} // namespace

TopHeaderWidget::TopHeaderWidget(Options options, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(options.padding.value_or(QMargins()));
    row->setSpacing(12);
    // Adding a widget to this layout makes the header its parent, so the title, like `extra` and
    // `trailing`, is deleted with it.
    if (options.title)
        row->addWidget(options.title, 1);
    // Takes the free width only while the title is hidden or absent (a stretch
    // factor wins over it): the shared entries then stay at their size, at the right.
    row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Null when no services are registered, so every use below checks it first.
    const auto *services = Locator::instance().find<HeaderServices>();
    if (services && services->downloadEntry)
        row->addWidget(services->downloadEntry());
    if (options.extra)
        row->addWidget(options.extra);
    row->addWidget(new TranslationSelect(this));

    m_message = new QToolButton(this);
    m_message->setIcon(assetIcon(QStringLiteral("mine/icon_message"), options.iconColor));
    m_message->setIconSize(QSize(22, 22));
    m_message->setAutoRaise(true);
    m_message->setCursor(Qt::PointingHandCursor);
    m_message->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:4px;}"));
    connect(m_message, &QToolButton::clicked, this, [] {
        if (Navigator *root = Navigator::root())
            root->push(QStringLiteral("/home/mineMsg"));
    });
    row->addWidget(m_message);

    // Must come before the bindings below: the chip's constructor fills m_modelText, which
    // showModel uses unchecked.
    row->addWidget(new ModelChip(m_chipHover, m_modelText, this));
    if (options.trailing)
        row->addWidget(options.trailing);

    // Copied, so that showModel does not depend on the `services` pointer when it runs later.
    const std::function<QString()> nasModel = services ? services->nasModel : nullptr;
    // Reads the model name anew at each call; without a nasModel callback that part is left empty.
    const auto showModel = [this, nasModel] {
        m_modelText->setText((nasModel ? nasModel() : QString()) + QLatin1Char(' ')
                             + nas_file_manager::i18n::t().mine().hardwareModel());
    };
    bindTexts(this, [this, showModel] {
        const auto &mine = nas_file_manager::i18n::t().mine();
        m_message->setAccessibleName(mine.messageCenter());
        m_message->setToolTip(mine.messageCenter());
        showModel();
    });
    // An account switch may bring another device under the same header.
    if (services && services->watchUser)
        services->watchUser(this, showModel);
}
