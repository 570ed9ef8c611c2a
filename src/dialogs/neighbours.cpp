#include "dialogs/neighbours.h"

uint32_t (*g_CountIceSources)() = nullptr;
