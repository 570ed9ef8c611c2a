// The alerts' "do not show again" markers go to the settings store; without a store nothing is
// stored and the alert still closes.
#include "dialogs/neighbours.h"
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
}  // namespace

bool (*g_StoreAlertMarker)(AlertMarker marker) = StoreInSettings;
