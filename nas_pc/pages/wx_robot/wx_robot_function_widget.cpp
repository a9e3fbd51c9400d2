/*
 * Offers actions on the messages selected in the page's model. The bar holds no selection itself:
 * a change of the model's selection refreshes which buttons show, and a click passes the current
 * selection back to the model. The model is kept by reference and must outlive the bar.
 */
#include "nas_pc/pages/wx_robot/wx_robot_function_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/wx_robot/wx_robot_view_model.h"

#include <QHBoxLayout>
#include <QPushButton>

using nas_file_manager::i18n::t;

namespace {

// The caption comes as a function, not a string, so that it can be fetched again for another
// language; the button starts without text and bindTexts supplies it.
QPushButton *newRobotBarButton(const QString &icon, std::function<QString()> text, QWidget *parent)
{
    auto *button = new QPushButton(assetIcon(icon, Qt::white), QString(), parent);
    bindTexts(button, [button, text = std::move(text)] { button->setText(text()); });
    button->setObjectName(QStringLiteral("robotBarButton"));
    button->setFixedSize(100, 45);
    button->setIconSize({16, 16});
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("#robotBarButton{background:#4887F8;color:white;border:none;border-radius:6px;"
                                         "font-size:14px;}"));
    return button;
}

} // namespace

WxRobotFunctionWidget::WxRobotFunctionWidget(WxRobotViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    m_move = newRobotBarButton(QStringLiteral("dialog/icon_dialog_move"), [] { return t().common().move(); }, this);
    m_copy = newRobotBarButton(QStringLiteral("dialog/icon_dialog_copy"), [] { return t().common().copy(); }, this);
    m_delete = newRobotBarButton(QStringLiteral("dialog/icon_dialog_delete"), [] { return t().common().delete_(); }, this);
    for (QPushButton *button : {m_move, m_copy, m_delete})
        row->addWidget(button);
    row->addStretch();
    // The selection is read at the click, not when connecting, so the action gets what is selected
    // at that moment.
    connect(m_move, &QPushButton::clicked, this, [this] { m_model.moveMessages(m_model.selectedL()); });
    connect(m_copy, &QPushButton::clicked, this, [this] { m_model.copyMessages(m_model.selectedL()); });
    connect(m_delete, &QPushButton::clicked, this, [this] { m_model.deleteMessages(m_model.selectedL(), true); });
    connect(&model.selectedL, &ObservableSignals::changed, this, &WxRobotFunctionWidget::refresh);
    refresh();
}

// With two files and a text message selected, only Delete remains. For an empty selection the
// whole bar is hidden, so the state of the single buttons doesn't matter then.
void WxRobotFunctionWidget::refresh()
{
    const bool selecting = !m_model.selectedL().isEmpty();
    setVisible(selecting);
    const bool files = m_model.selectionHasOnlyFiles();
    m_move->setVisible(files);
    m_copy->setVisible(files);
}
