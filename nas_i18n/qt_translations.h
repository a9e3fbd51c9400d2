#pragma once

#include "nas_i18n/app_locale.h"

#include <QString>

#include <memory>

class QTranslator;

namespace nas::i18n {

// Qt's own texts (the system file and folder dialogs, the standard buttons and
// edit menus) in the interface language, from the toolkit's translation
// tables (Debian's qt6-translations-l10n) when they are installed. English
// is the toolkit's own language and needs none.
class QtTranslations
{
public:
    explicit QtTranslations(QString folder = defaultFolder());
    ~QtTranslations();

    // Installs the table of `locale` in place of the one before; false when
    // the locale has no table in the folder (the toolkit then speaks English).
    bool apply(AppLocale locale);

    static QString defaultFolder();

private:
    QString m_folder;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace nas::i18n
