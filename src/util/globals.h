#pragma once

// The process-wide module handles and language flags. Everything that shows text or pictures
// reads them; the entry points set them when the resource libraries are loaded.

#include <windows.h>

#include <cstdint>

/// This library's own module; its folder is the base folder of every sibling file.
extern HINSTANCE g_Instance;
/// The user-interface resource library VkRes.dll (templates, texts, cursors); null until loaded.
extern HINSTANCE g_ResInstance;
/// The command-set resource library VkcmRes.dll (icons, bitmaps); null until loaded.
extern HINSTANCE g_CmdResInstance;
/// 1 when VkRes.dll declares a right-to-left language (1025 or 1037).
extern uint8_t g_RTL;
/// 1 when VkRes.dll declares the language 1026 or 1087 (the densitometer's other picture).
extern uint8_t g_Lang1026Or1087;
