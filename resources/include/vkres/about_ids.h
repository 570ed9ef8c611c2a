#pragma once
// The about box "UI_ABOUT": the product picture with the version label over it.
#define IDC_ABOUT_VERSION 1609
#define IDS_ABOUT_VERSION_FORMAT 4000  // "Version %s"
#define IDS_ABOUT_PICTURE_SET 17000    // not 0: the second set of pictures
#define IDB_ABOUT 110                  // 111 and 112 for one or more Digital ICE sources
#define IDB_ABOUT_ALTERNATE 113        // 114 and 115 likewise
