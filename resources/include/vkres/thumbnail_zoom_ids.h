#pragma once
// The zoom window "UI_THUMBNAIL_ZOOM": one frame of the thumbnail view enlarged, with the buttons
// that step through the frames.
#define IDC_THUMB_ZOOM_PICTURE 1055
#define IDC_THUMB_ZOOM_MARKER 1034
#define IDC_THUMB_ZOOM_LABEL 1614
#define IDC_THUMB_ZOOM_PREVIOUS 1027
#define IDC_THUMB_ZOOM_PREVIOUS_TEXT 1598
#define IDC_THUMB_ZOOM_NEXT 1016
#define IDC_THUMB_ZOOM_NEXT_TEXT 1592
