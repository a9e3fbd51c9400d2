#pragma once

#include <QString>

// The platforms the SDK knows.
enum class NasPlatform { windows, macos, linux, android, ios };

// "NasPlatform." followed by the value's name.
QString toString(NasPlatform platform);
