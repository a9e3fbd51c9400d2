#pragma once

#include "nas_sdk/util/secure_store.h"

#include <QCoro/QCoroTask>

// This computer's identifier as a terminal of the device: drawn once (a UUID of
// version 6) and kept in the secure store under "termUniqId". The result's
// value holds it; its error says why the store could not be read or written.
QCoro::Task<SecureStoreResult> termUniqId();
