/*
 * Supplies the answers the marquee control gets while the program has installed none of its own,
 * and keeps the pointer through which Services() reaches the set in use. The neutral methods give
 * fixed values, apart from KeyDown, which asks Windows, and ResetAdjustment, which fills the three
 * adjustment blocks of a record.
 */
#include "preview/marquee/marquee_services.h"

#include <windows.h>

#include <cstring>

#include "records/marquee_record.h"

namespace {

MarqueeServices g_neutral;
MarqueeServices* g_services = &g_neutral;

void ResetCurve(ToneCurve* curve) {
  std::memset(curve, 0, sizeof(*curve));
  // The cleared first point stays at 0, 0, so the two points span a straight line from 0, 0 to
  // 255, 255.
  curve->count = 2;
  curve->points[1] = {255, 255};
}

void ResetBlock(MarqueeAdjustments* a) {
  std::strncpy(a->toneCurveName, "Default", sizeof(a->toneCurveName) - 1);
  ResetCurve(&a->masterCurve);
  for (ToneCurve& curve : a->channelCurves) ResetCurve(&curve);
  for (LevelSettings* levels : {a->levels, a->grayLevels}) {
    for (int i = 0; i < 3; ++i) levels[i] = {65535, 0, 65535, 0, 100};
  }
  a->colorBrightness = a->colorContrast = a->saturation = 0;
  a->rColorBalance = a->gColorBalance = a->bColorBalance = 0;
  a->halftoneBrightness = a->halftoneContrast = 0;
  a->aasBrightness = a->aasContrast = 0;
  a->tetThreshold = 110;
  a->noneThreshold = 110;
}

}  // namespace

ScaleLimits MarqueeServices::GetScaleLimits(double) { return ScaleLimits{}; }
void MarqueeServices::GetAreaSize(double* width, double* height) {
  // Either pointer may be null when the caller wants one side.
  if (width) *width = 0;
  if (height) *height = 0;
}
uint32_t MarqueeServices::DefaultUnitId() { return kUnitInches; }
uint32_t MarqueeServices::DefaultUnitPosition() { return 0; }
uint32_t MarqueeServices::FirstTargetCurrentUnits() { return 0; }
uint32_t MarqueeServices::LevelPosition(LevelList, uint32_t) { return 0; }
uint32_t MarqueeServices::DefaultBacklight() { return 0; }
int32_t MarqueeServices::ModeCode() { return kModeProfessional; }
uint32_t MarqueeServices::PreviewType() { return kPreviewNormal; }
bool MarqueeServices::IsColorImage() { return true; }
uint32_t MarqueeServices::ConfigIcm() { return 0; }
uint32_t MarqueeServices::ConfigAutoExposure() { return 0; }
void MarqueeServices::ResetAdjustment(MarqueeRecord* record) {
  ResetBlock(&record->Adjustments);
  ResetBlock(&record->SavedAdjustments);
  ResetBlock(&record->SecondAdjustments);
}
std::string MarqueeServices::CustomTargetName() { return "Custom"; }
// The high bit of GetKeyState tells that the key is down; the low bit is the toggle state and is
// masked out.
bool MarqueeServices::KeyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

MarqueeServices& Services() { return *g_services; }
void SetMarqueeServices(MarqueeServices* services) {
  // Null is never stored, so Services() can dereference the pointer without a test.
  g_services = services ? services : &g_neutral;
}
