#pragma once
// Texts of the error box, the alerts, the folder browsers and the number formats.

#define IDS_PRODUCT_CAPTION 3100  // the title of every message box

// Unit words of the byte sizes.
#define IDS_UNIT_GIGABYTES 3010
#define IDS_UNIT_MEGABYTES 3011
#define IDS_UNIT_KILOBYTES 3012
#define IDS_UNIT_BYTES 3013

// Folder browsers.
#define IDS_BROWSE_WORK_FOLDER 4001
#define IDS_BROWSE_NEW_FOLDER_BUTTON 4002
#define IDS_BROWSE_NEW_FOLDER_NAME 4003
#define IDS_BROWSE_SAVE_FOLDER 4004
#define IDS_BROWSE_CAPTION 3102

// Check-box texts of the alerts.
#define IDS_ALERT_DONT_SHOW_AGAIN 4016
#define IDS_ALERT_DONT_WARN_AGAIN 4015

// Alerts with a "do not show again" box.
#define IDS_ALERT_FEEDER_LEVER 1915
#define IDS_ALERT_PLASTIC_CARD 1917
#define IDS_ALERT_PLASTIC_CARD_FEEDER 1918
#define IDS_ALERT_ADF 4011
#define IDS_ALERT_HIFI_COLOR 4012
#define IDS_ALERT_MULTI_IMAGE 4013
#define IDS_ALERT_OVER_SIZE 4019
#define IDS_ALERT_BOOK_SPINE 5117
#define IDS_ALERT_APPLICATION 16095

// Document-detection alert.
#define IDS_DETECTION_NONE 5005
#define IDS_DETECTION_PARTIAL 5021
#define IDS_DETECTION_FILM 5040
#define IDS_DETECTION_FILM_DETAIL 5048

// File-format alert and the writer boxes.
#define IDS_WRITER_GENERAL 5024
#define IDS_WRITER_215 5025
#define IDS_WRITER_216 5026
#define IDS_WRITER_217 5027
#define IDS_WRITER_OTHER 5028
#define IDS_WRITER_219 5029
#define IDS_WRITER_221 5030  // to 5039 for 230
#define IDS_WRITER_231 5047
#define IDS_WRITER_232 28060
#define IDS_WRITER_235 5050
