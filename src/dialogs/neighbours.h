#pragma once

// The calls the common dialogs make into the settings store and the scan options, which lie
// further down the tree. The shell points them at the objects; tests replace them. While a
// pointer is null the dialogs behave as without the object (nothing stored, no Digital ICE
// source).

#include <cstdint>

/// The markers by which an alert is not shown again (settings store, environment values).
enum class AlertMarker {
  FeederLever,     // 1915
  AdfPlasticCard,  // 1917, 1918
  Adf,             // 4011
  HifiColor,       // 4012
  MultiImage,      // 4013
  OverSize,        // 4019
  BookSpine,       // 5117
  Application,     // 16095: a value named after the application
};

/// Stores a marker in the settings store (g_Settings); false when it could not.
extern bool (*g_StoreAlertMarker)(AlertMarker marker);

/// The number of document sources that offer the Digital ICE level (scan options).
extern uint32_t (*g_CountIceSources)();
