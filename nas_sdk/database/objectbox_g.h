// The model of the legacy object store: two task entities that nothing reads or
// writes any more. The store keeps it and checks it when it is opened again.
#pragma once

#include "nas_sdk/struct/json.h"

namespace LegacyObjectModel {

// The model with its entity, property and index ids and uids.
const Json &model();

} // namespace LegacyObjectModel
