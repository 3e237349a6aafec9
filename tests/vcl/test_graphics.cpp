#include <gtest/gtest.h>

#include "Graphics.h"

TEST(Graphics, Placeholder) { SUCCEED(); }
