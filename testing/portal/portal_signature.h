#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace fixture {

// The signature a portal tool request must carry in its "sign" query key, over
// its JSON body: the keys in code-unit order, without those whose value is null
// or the empty text, each as key=value with the value's text URI-component
// encoded ("%2B" turned back into "+"), joined by "&", then "&key=" and the
// signing key; the MD5 of that text in upper-case hexadecimal.
QString portalSignature(const nlohmann::ordered_json &body, const QString &signKey);

} // namespace fixture
