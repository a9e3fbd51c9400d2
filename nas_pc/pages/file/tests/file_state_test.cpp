#include "nas_pc/pages/file/file_state.h"

#include <gtest/gtest.h>
