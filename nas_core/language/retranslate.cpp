/*
 * Calls the text setter once directly, then moves it into a localeChanged connection that ends
 * with its context.
 */
#include "nas_core/language/retranslate.h"

#include "nas_i18n/locale_runtime.h"

void bindTexts(QObject *context, std::function<void()> apply)
{
    apply();
    QObject::connect(&nas::i18n::LocaleRuntime::instance(), &nas::i18n::LocaleRuntime::localeChanged, context,
                     [apply = std::move(apply)] { apply(); });
}
