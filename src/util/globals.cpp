/*
 * Defines the shared module handles and language flags; each starts as null or zero.
 */
#include "util/globals.h"

HINSTANCE g_Instance = nullptr;
HINSTANCE g_ResInstance = nullptr;
HINSTANCE g_CmdResInstance = nullptr;
uint8_t g_RTL = 0;
uint8_t g_Lang1026Or1087 = 0;
