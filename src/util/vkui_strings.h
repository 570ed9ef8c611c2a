#pragma once
// This library's own two texts, for when VkRes.dll itself is missing.
#define IDS_OWN_CAPTION 101
#define IDS_OWN_MISSING_FILES 102
