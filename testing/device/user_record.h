#pragma once

#include "testing/device/device_state.h"

#include <nlohmann/json.hpp>

namespace fixture {

// Where the device serves a user's profile picture: "/user/photo/<name>.png".
QString photoPath(const DeviceUser &user);

// The record of a signed-in user and the device, as sign-in and "getInfo" answer
// it: every key of the client's user model, in its order.
nlohmann::ordered_json userRecord(const DeviceState &state, const DeviceUser &user, const QString &sid);

} // namespace fixture
