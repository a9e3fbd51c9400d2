#pragma once

#include <QString>

class QUrl;

// The one scrubbing of every log line, console and file alike.
// Replaces by "***" the value of every secret key: session ids (sid, sessionid,
// login_sid, mobile_session...), device serials (nas, nas_sn, from_nas,
// serial...), password digests and passwords, phone codes (captcha), tokens,
// request signatures (sign, signValue), share keys (key, *secret*) and the
// identifiers of a cloud-drive sign-in and of this terminal (uuid,
// term_uniq_id), whether written as key=value, "key : value" (also with a
// full-width colon) or in JSON text (also JSON held inside a JSON string); and
// every value registered below. Masks phone numbers, under a phone key (msisdn
// too) or standing alone (international "+..." numbers, mainland mobile numbers), to "***" and
// their last 4 digits. Safe to call from any thread.
QString scrubSecrets(const QString &text);

// An address (a host, a share's path) as a log line shows it: masked whole,
// "***", as the tunnel's lines show theirs; an empty one stays empty.
QString maskedAddress(const QString &address);

// `text` (a URL, an error that names it) with the URL's host and port masked
// whole: no line tells where the device is. The rest, a path or an error, stays.
QString withHostMasked(QString text, const QUrl &url);

// Makes `value` (for example the request-signing key) a text that no log line
// ever shows. Values shorter than 4 characters are ignored: they would mask
// ordinary text.
void registerLogSecret(const QString &value);

// The same for a value that matters for a while only (a QR sign-in code): only
// the most recent ones are kept, so that issuing them never slows logging down.
void registerShortLivedLogSecret(const QString &value);
