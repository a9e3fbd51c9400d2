/*
 * Looks the identifier up in the secure store and, when the store holds none, draws a UUID and
 * writes it there.
 */
#include "nas_sdk/util/term_uniq_id/term_uniq_id_io.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/uuid_v6.h"

namespace {
const QString termUniqIdKey = QStringLiteral("termUniqId");
}

QCoro::Task<SecureStoreResult> termUniqId()
{
    const SecureStoreResult stored = co_await SecureStore::read(termUniqIdKey);
    // A failed read ends the call: going on would overwrite an identifier that may still be in the
    // store.
    if (!stored.ok()) {
        Log::e(QStringLiteral("_termUniqId read failed: ") + stored.error);
        co_return stored;
    }
    Log::i(QStringLiteral("_termUniqId  uuid：") + stored.value.value_or(QStringLiteral("null"))
           + QStringLiteral("  termUniqIdKey:") + termUniqIdKey);
    if (stored.value)
        co_return stored;

    const QString uuid = createUuidV6().toString(QUuid::WithoutBraces);
    Log::i(QStringLiteral("_termUniqId uuid == null  uuid：") + uuid + QStringLiteral("  termUniqIdKey:") + termUniqIdKey);
    const SecureStoreResult written = co_await SecureStore::write(termUniqIdKey, uuid);
    if (!written.ok())
        Log::e(QStringLiteral("_termUniqId write failed: ") + written.error);
    // The caller gets the result of the write, not the bare UUID, so an identifier that could not
    // be kept shows up as an error.
    co_return written;
}
