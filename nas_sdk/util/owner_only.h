#pragma once

#include <QFileDevice>

// Rights of the files and folders that hold secrets or personal data: their
// owner's alone.
inline constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;
