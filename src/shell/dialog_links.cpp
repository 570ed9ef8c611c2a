// What the common dialogs need of the settings store and the scan options. The alerts' "do not
// show again" markers go to the store; without a store nothing is stored and the alert still
// closes. The about box asks the scan options how many sources offer Digital ICE.
#include "dialogs/neighbours.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"

namespace {
bool StoreInSettings(AlertMarker marker) {
  if (!g_Settings) return false;
  switch (marker) {
    case AlertMarker::FeederLever:
      return g_Settings->SetFeederLeverCheck();
    case AlertMarker::AdfPlasticCard:
      return g_Settings->SetAdfPlasticCard();
    case AlertMarker::Adf:
      return g_Settings->SetAdf();
    case AlertMarker::HifiColor:
      return g_Settings->SetHifiColor();
    case AlertMarker::MultiImage:
      return g_Settings->SetMultiImage();
    case AlertMarker::OverSize:
      return g_Settings->SetOverSize();
    case AlertMarker::BookSpine:
      return g_Settings->SetBookSpine();
    case AlertMarker::Application:
      return g_Settings->SetApplicationMarker();
  }
  return false;
}

uint32_t CountIceSources() {
  if (!g_ScanInf || g_ScanInf->digitalIceSources < 0) return 0;
  return static_cast<uint32_t>(g_ScanInf->digitalIceSources);
}
}  // namespace

bool (*g_StoreAlertMarker)(AlertMarker marker) = StoreInSettings;
uint32_t (*g_CountIceSources)() = CountIceSources;
