// Shared fixture of the class-library core tests: manual clock, a recorder of the
// exceptions the application reports, and clean-up of the forms a test leaves.
#pragma once

#include <string>
#include <vector>

#include "TestKit.h"
#include "Timers.h"

class VclCoreTest : public GuiTest {};
