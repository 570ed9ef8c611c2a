#pragma once

// The calls the common dialogs make into the settings store and the scan options, which lie
// further down the tree. The shell points them at the objects; tests replace them. While a
// pointer is null the dialogs behave as without the object (nothing stored, no Digital ICE
// source).

#include <cstdint>

/// The markers by which an alert is not shown again (settings store, environment values).
enum class AlertMarker {
  FeederLever,     // IDS_ALERT_FEEDER_LEVER
  AdfPlasticCard,  // IDS_ALERT_PLASTIC_CARD, IDS_ALERT_PLASTIC_CARD_FEEDER
  Adf,             // IDS_ALERT_ADF
  HifiColor,       // IDS_ALERT_HIFI_COLOR
  MultiImage,      // IDS_ALERT_MULTI_IMAGE
  OverSize,        // IDS_ALERT_OVER_SIZE
  BookSpine,       // IDS_ALERT_BOOK_SPINE
  Application,     // IDS_ALERT_FILM_SKEW: stored as a value named after the application
};

/// Stores a marker in the settings store (g_Settings); false when it could not.
extern bool (*g_StoreAlertMarker)(AlertMarker marker);

/// The number of document sources that offer the Digital ICE level (scan options).
extern uint32_t (*g_CountIceSources)();
