/*
 * Keeps the value as a dynamic property on the provider and finds it by climbing the parent
 * widgets.
 */
#include "nas_core/widget/inherited_provider.h"

#include <QWidget>

namespace {
constexpr const char *kProperty = "nasInheritedValue";
} // namespace

void InheritedProvider::provide(QWidget *provider, const QVariant &value)
{
    // An invalid value removes the property, so lookups continue to the parents.
    provider->setProperty(kProperty, value);
}

QVariant InheritedProvider::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kProperty);
        if (value.isValid())
            return value;
    }
    return {};
}
