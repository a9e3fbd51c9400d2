#pragma once

#include <QString>

// Replaces by "***" every secret in a log text: the values of session ids
// (sid, sessionid), the device serial used as session key (nas), password
// digests and passwords, phone codes (captcha), tokens and request signatures
// (sign), whether they appear as key=value (URL queries, forms, cookies) or in
// JSON text (also JSON held inside a JSON string), and every value registered
// with registerLogSecret(). Safe to call from any thread.
QString scrubSecrets(const QString &text);

// Makes `value` (for example the request-signing key) a text that no log line
// ever shows. Values shorter than 4 characters are ignored: they would mask
// ordinary text.
void registerLogSecret(const QString &value);
