/*
 * Replaces the installed Qt translator with the one for the interface language, and owns it so
 * that the next apply() can remove it.
 */
#include "nas_i18n/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace nas::i18n {

QtTranslations::QtTranslations(QString folder) : m_folder(std::move(folder)) {}

QtTranslations::~QtTranslations() = default;

QString QtTranslations::defaultFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool QtTranslations::apply(AppLocale locale)
{
    // A translator removes itself from the application when it goes.
    m_translator.reset();
    if (locale == AppLocale::en)
        return true;
    auto translator = std::make_unique<QTranslator>();
    // The earlier translator is already gone at this point, so a failed load leaves none
    // installed.
    if (!translator->load(toQLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), m_folder))
        return false;
    // The application does not take ownership, so the translator must be kept in m_translator to
    // stay in effect.
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    return true;
}

} // namespace nas::i18n
