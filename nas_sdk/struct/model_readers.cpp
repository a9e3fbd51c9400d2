/*
 * Checks a text by parsing it strictly, then hands back the original text, not the parsed form.
 */
#include "nas_sdk/struct/model_readers.h"

#include <QUrl>

QString webUrlOrEmpty(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return QString();
    return text;
}
