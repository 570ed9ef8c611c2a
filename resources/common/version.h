#pragma once
// The product version, the same in every library and in Version.dat.
#define VK_VERSION_NUMBERS 4, 0, 0, 0
#define VK_VERSION_TEXT "4.0.0.0"
