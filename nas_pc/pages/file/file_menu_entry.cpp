/*
 * Builds the widgets of a context menu row: a flat button with a label laid inside it, an optional
 * widget after the label, and a click that goes through chooseContextMenuEntry(). The widgets are
 * made without a parent, so the caller has to place them in one.
 */
#include "nas_pc/pages/file/file_menu_entry.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/widget/context_menu_area.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// A 40-px row of the context menu; the menu sizes itself by the rows' hints.
class FileMenuEntry : public QPushButton
{
public:
    QSize sizeHint() const override { return {QPushButton::sizeHint().width(), 40}; }
};

} // namespace

bool fileTextsInChinese()
{
    // Reads the locale of the file manager's string module, not the runtime's overall one.
    return nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).currentLocale()
           == nas::i18n::AppLocale::zhCn;
}

QWidget *newFileMenuEntry(const QString &label, std::function<void()> onTap, QWidget *trailing)
{
    auto *entry = new FileMenuEntry;
    entry->setObjectName(QStringLiteral("fileMenuEntry"));
    entry->setCursor(Qt::PointingHandCursor);
    entry->setFixedHeight(40);
    // The button has no text of its own, since the label is a child widget, so its name is set for
    // screen readers.
    entry->setAccessibleName(label);
    entry->setStyleSheet(QStringLiteral("#fileMenuEntry{border:none;background:transparent;text-align:left;"
                                        "padding-left:20px;font-size:14px;}"
                                        "#fileMenuEntry:hover{background:palette(alternate-base);}"));
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(6);
    auto *text = new QLabel(label);
    // The label covers the button and would otherwise take the mouse from it. `trailing` is not
    // made transparent here, so that a help icon can notice the pointer and show its tip.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    getBlackStyle(14).applyTo(text);
    row->addWidget(text);
    if (trailing)
        row->addWidget(trailing);
    row->addStretch(1);
    QObject::connect(entry, &QPushButton::clicked, entry,
                     [entry, onTap = std::move(onTap)] { chooseContextMenuEntry(entry, onTap); });
    return entry;
}

QWidget *newDualHelpIcon()
{
    auto *help = new LoadAssetImage(QStringLiteral("mine/icon_help_tip"), 16, 16);
    help->setObjectName(QStringLiteral("dualBackupHelp"));
    help->setToolTip(nas_file_manager::i18n::t().file().dualBackupHelper());
    // Above the icon, as wide as the window less 326, at most 300.
    new AboveToolTip(help, [](int windowWidth) { return std::min(windowWidth - 326, 300); });
    return help;
}
