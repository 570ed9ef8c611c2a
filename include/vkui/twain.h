#pragma once

// The few records and codes of the TWAIN protocol that the user interface speaks with a hosting
// data source and with the scanner-access library. The protocol packs its records to two bytes.

#include <windows.h>

#include <cstdint>

#include "vkui/layout.h"

inline constexpr uint32_t DG_CONTROL = 0x0001;
inline constexpr uint16_t DAT_EVENT = 0x0002;

inline constexpr uint16_t MSG_NULL = 0x0000;
inline constexpr uint16_t MSG_XFERREADY = 0x0101;
inline constexpr uint16_t MSG_CLOSEDSREQ = 0x0102;
inline constexpr uint16_t MSG_CLOSEDSOK = 0x0103;
inline constexpr uint16_t MSG_PROCESSEVENT = 0x0601;

inline constexpr uint16_t TWRC_SUCCESS = 0;
inline constexpr uint16_t TWRC_DSEVENT = 4;
inline constexpr uint16_t TWRC_NOTDSEVENT = 5;

#pragma pack(push, 2)
/// Version of a TWAIN component, part of its identity.
struct TW_VERSION {
  uint16_t MajorNum;
  uint16_t MinorNum;
  uint16_t Language;
  uint16_t Country;
  char Info[34];
};

/// Identity of a TWAIN application or data source.
struct TW_IDENTITY {
  uint32_t Id;
  TW_VERSION Version;
  uint16_t ProtocolMajor;
  uint16_t ProtocolMinor;
  uint32_t SupportedGroups;
  char Manufacturer[34];
  char ProductFamily[34];
  char ProductName[34];
};

/// A window message handed to a data source, and the message it answers with.
struct TW_EVENT {
  void* pEvent;  // the MSG being processed
  uint16_t TWMessage;
};
#pragma pack(pop)
VK_LAYOUT_32(sizeof(TW_VERSION) == 42);
VK_LAYOUT_32(sizeof(TW_IDENTITY) == 156 && offsetof(TW_IDENTITY, Version) == 4 &&
             offsetof(TW_IDENTITY, SupportedGroups) == 50 &&
             offsetof(TW_IDENTITY, ProductName) == 122);
VK_LAYOUT_32(sizeof(TW_EVENT) == 6 && offsetof(TW_EVENT, TWMessage) == 4);

/// The entry point of a data source: origin, data group, data argument type, message, data.
using DataSourceEntry = uint16_t(WINAPI*)(TW_IDENTITY* origin, uint32_t group, uint16_t dat,
                                          uint16_t msg, void* data);
