/*
 * Shows one row for each locale of the app and marks the one in use. A click goes to choose(),
 * which sets the locale and stores its tag; it does not touch the rows. The marks are brought up
 * to date by updateRows(), which is bound to language changes and compares each row's object name
 * with the current tag.
 */
#include "nas_pc/pages/setting/language_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/language/translation_select.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/sp_util.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/setting/container_border_radius_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using nas::i18n::LocaleRuntime;
using nas::i18n::StringModule;

namespace {

// Reading the current locale and changing it both go through the settings of this one string
// module, so the marks reflect what choose() has set.
nas::i18n::LocaleSettings &settingStrings()
{
    return LocaleRuntime::instance().settings(StringModule::setting);
}

} // namespace

LanguagePage::LanguagePage(QWidget *parent)
    : QWidget(parent)
{
    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(30, 20, 30, 20);
    list->setSpacing(0);
    for (nas::i18n::AppLocale locale : nas::i18n::kAppLocales) {
        const QString tag = nas::i18n::tagOf(locale);
        auto *row = new QPushButton(content);
        // The tag serves as the row's key: updateRows() finds the current row by this name.
        row->setObjectName(tag);
        row->setCursor(Qt::PointingHandCursor);
        row->setFlat(true);
        row->setCheckable(true);
        row->setFixedHeight(56);
        row->setStyleSheet(QStringLiteral("QPushButton{border:none;border-bottom:1px solid #F0F0F0;background:transparent;}"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *name = new QLabel(TranslationSelect::languageName(tag), row);
        // updateRows() looks the label up by this name, and the tick by its type alone. A second
        // LoadAssetImage in the row would make that lookup ambiguous.
        name->setObjectName(QStringLiteral("languageName"));
        name->setTextFormat(Qt::PlainText);
        line->addWidget(name, 1);
        line->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_aria2_drawer_selected"), 12, 12, ImageFormat::png,
                                           {}, row));
        // The button has no text of its own, as the name is drawn by a child label, so assistive
        // tools are given the name here.
        row->setAccessibleName(name->text());
        // The tag is captured by copy because the loop's variable ends with each pass.
        connect(row, &QPushButton::clicked, this, [tag] { choose(tag); });
        m_rows.push_back(row);
        list->addWidget(row);
    }
    list->addStretch();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ContainerBorderRadiusWidget(content, this));
    // A switch made anywhere moves the mark too.
    bindTexts(this, [this] { updateRows(); });
}

void LanguagePage::choose(const QString &tag)
{
    settingStrings().setLocaleRaw(tag);
    SpUtil::putString(QStringLiteral("language"), tag);
}

void LanguagePage::updateRows()
{
    // With "zh_CN" current, that row becomes checked, dark and ticked, while "en" becomes
    // unchecked, grey and loses its tick. Every row is set each time, so the previous mark needs
    // no separate clearing.
    const QString current = nas::i18n::tagOf(settingStrings().currentLocale());
    for (QAbstractButton *row : m_rows) {
        const bool isCurrent = row->objectName() == current;
        row->setChecked(isCurrent);
        auto *name = row->findChild<QLabel *>(QStringLiteral("languageName"));
        TextStyle{isCurrent ? QColor(0x33, 0x33, 0x33) : QColor(0x99, 0x99, 0x99), 16, 700}.applyTo(name);
        row->findChild<LoadAssetImage *>()->setVisible(isCurrent);
    }
}
