#include "Forms.h"

TApplication* Application = New<TApplication>();
TScreen* Screen = New<TScreen>();
