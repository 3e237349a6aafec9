// The command buttons of the business pages' tool rows: hand cursor, white, the pages'
// pressed, hover, light and shadow colours, a 12-pixel font and a glyph from the
// picture catalogue.
#pragma once

#include "XPQuomar.h"

TModalSpeedButton* MakeCommandButton(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top,
                                     int Width, const char* Caption, const char* Glyph,
                                     const char* Font = "微软雅黑");
