#pragma once
// The thumbnail view's grid "UI_THUMBNAIL"; its tile controls are made at run time.

// The tile labels' font: a point size and a face name.
#define IDS_THUMB_LABEL_SIZE 5070
#define IDS_THUMB_LABEL_FACE 5071

// Pictures of the command-set library.
#define IDI_THUMB_PREVIOUS 362
#define IDI_THUMB_NEXT 363
#define IDI_THUMB_MIRRORED 364
