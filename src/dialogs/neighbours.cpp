#include "dialogs/neighbours.h"

bool (*g_StoreAlertMarker)(AlertMarker marker) = nullptr;
uint32_t (*g_CountIceSources)() = nullptr;
