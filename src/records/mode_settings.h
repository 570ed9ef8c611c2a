#pragma once

// The scan settings of the modes, as the settings store keeps them and the mode dialogs edit them.
// Only the colour palette crosses a library boundary; the settings store writes them one value at
// a time.

#include <windows.h>

#include <cstdint>

#include "records/size_entries.h"
#include "vkui/imagecontrol.h"

/// The scan settings of one mode; every mode record, user setting and preset embeds one. Choices
/// are positions in the scan options' lists, which the store maps to and from the items' ids.
struct ModeScanSettings {
  uint32_t documentType;
  uint32_t documentSource;
  uint32_t previewDocumentSource;  // a source id, not a position: the one the last pre-scan used
  uint32_t filmType;
  uint32_t autoExposure;
  uint32_t resolution;  // dpi
  uint32_t imageType;
  uint32_t fastScan;  // "speed priority" of the setting files; not in the registry
  uint32_t halftone;
  uint32_t imageOption;
  uint8_t highSpeed;
  uint8_t imageOptionStatus;  // 1 = the colour-filter options are on
  uint32_t imageOptionRadio;  // 0 ADE, 1 AAS, 2 drop-out, 3 colour enhance
  uint32_t dropOutPosition;   // built-in filters first, then user filters; recomputed on reading
  uint32_t colorEnhancePosition;
  int32_t rotation;             // degrees, -359 to 359
  uint8_t autoRotation;         // office option A, sent as AutoRotation
  uint8_t documentSkew;         // skew correction on
  uint16_t skewCorrectionKind;  // office option B, 1 or 2
  uint32_t textEnhanceLevel;
  uint8_t blankPageSkip;
  uint32_t blankPageSkipLevel;  // the level's identifier
  uint8_t bookSpineCorrection;
  uint32_t dropOut;  // filter id; 65535 = the user filter named below
  char dropOutName[34];
  uint32_t colorEnhance;  // filter id; 65535 = the user filter named below
  char colorEnhanceName[34];
  int16_t edgeFillColor;  // "EdgeFill Out1": 2 fills black, other values white
  uint8_t edgeFill;
  uint8_t secondImage;         // office: a second output image is made
  uint8_t secondImageEditing;  // office: 1 while the second-image dialog edits these settings
  HWND controlsWindow;         // office: the window whose controls the adjustments fill
  HWND sourcePageWindow;       // office: the source-settings page
  uint8_t rebuild;             // office: 1 while the tables are rebuilt after the configuration
  uint32_t feederFlag;         // "stitching" of the setting files; its low 16 bits go to the feeder
  uint8_t automaticSize;       // office: the selected document size is automatic detection
};

/// The options of full-auto mode.
struct FullAutoSettings {
  uint32_t documentSourceChecked;  // 1: documentSource is used instead of detecting it
  uint32_t resolutionChecked;      // 1: the two resolutions below are used
  uint32_t documentSource;         // 0 reflective documents, 1 film
  uint32_t reflectiveResolution;   // dpi
  uint32_t transparencyResolution;
  uint32_t dustRemovalChecked;
  uint32_t colorRestorationChecked;
  uint32_t autoRotateChecked;
};

/// Home mode's choice of document kind.
struct HomeDocumentSettings {
  uint32_t document;          // the kind id of the current kind
  uint32_t unused;            // stored as "Auto Preview" 0
  uint32_t previewDocSource;  // the document type used for film kinds
};

/// Home mode's settings of one document kind.
struct HomePhotoSettings {
  uint32_t kind;  // 0 to 7; names the registry key
  uint16_t previewGroup;
  uint32_t nameStringId;
  uint16_t iconId;
  int32_t targetWidthStringId;  // -1 for none
  int32_t targetHeightStringId;
  uint32_t destinationType;
  // Identifiers of list items, not positions.
  uint32_t documentType;
  uint32_t documentSource;
  int32_t filmType;  // -1 for none
  uint32_t autoExposure;
  uint32_t resolution;  // dpi
  uint32_t imageType;
  uint32_t scanMode;
  uint32_t halftone;
  uint32_t imageOption;
  uint32_t sizeMode;
  double targetWidth;  // inches, -1.0 for none
  double targetHeight;
  uint32_t unsharpMask;
  uint32_t unsharpLevel;
  uint32_t descreeningAvailable;
  uint32_t descreening;
  uint32_t descreeningLevel;
  uint32_t colorRestorationAvailable;
  uint32_t dustRemovalAvailable;
  uint32_t iceAvailable;
  uint32_t thumbnailAvailable;
  uint32_t previewMode;  // 1 normal preview, 0 thumbnail preview
  uint32_t imageOptionStatus;
  uint32_t imageOptionRadio;
  uint32_t documentSkewAvailable;
  uint32_t documentSkew;
  uint32_t bookSpineCorrection;
};

/// Office mode's settings: the scan settings, the document size and the page tab.
struct OfficeSettings {
  ModeScanSettings scan;
  SourceSizeEntry documentSize;
  int16_t activeTab;
};

/// Professional mode's own values.
struct ProfessionalSettings {
  uint32_t presetSettings;
  uint32_t presetMarqueeSettings;
  char settingName[64];  // the chosen named setting
  uint32_t reflectivePreviewMode;
  uint32_t tpuPreviewMode;
  uint32_t imageTypeDisclosure;
  uint32_t targetSizeDisclosure;
  uint32_t descreeningDisclosure;
  uint32_t usmDisclosure;
  uint32_t dustRemovalDisclosure;
  uint32_t backlightCorrectionDisclosure;
  uint32_t digitalIceDisclosure;
};
static_assert(sizeof(ProfessionalSettings) == 27 * 4);

/// The user colour palette of professional mode. The image-control plug-in reads and writes it
/// whole, so it is the plug-in's palette block; each colour is stored as a 12-byte binary value.
using PaletteColor = PaletteRgb;
using UserColorPalette = ColorPaletteBlock;

/// A named scan set-up of professional mode, or a preset of the same form.
struct UserSettingEntry {
  uint32_t leading;  // not stored
  ModeScanSettings scan;
  char name[64];
  uint32_t previewMode;
  uint32_t marqueeCount;
  int32_t tpuType;  // film holder kind, -1 none
};
