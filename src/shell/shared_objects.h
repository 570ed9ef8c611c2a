#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The real objects behind the shell's interfaces, and the shell's side of the scan engine's
// upward calls.

/// Points the scan engine at the user-interface object while it is open.
void ConnectScanHost(bool connect);

class ShellTables;

/// The tone tables and colour management of the imaging folder.
ShellTables* CreateToneTables();
ShellTables* CreateColorManagement();

struct RegistryKeyPair;
class ShellSettings;

/// The settings store of the settings folder; null when it cannot be made.
ShellSettings* CreateSettingsStore(const RegistryKeyPair* keys, const char* applicationName);

class ShellFormatManager;
class ShellBasicScan;

/// The format manager of the output folder, given the command line's format number and language
/// number; and the basic-scan window bridge.
ShellFormatManager* CreateFormatManager(const char* formatText, uint32_t language);
ShellBasicScan* CreateBasicScan();

/// The settings store's answers to the output folder: the writers' option records, the
/// file-manager application, the positions of the file-save and file-naming windows, the user's
/// model key.
bool SettingsFormatOptions(int16_t kind, void* record, bool store, int channel);
/// The layout version of the writers' option records, read or stored by the writers themselves.
bool SettingsFormatVersion(uint32_t* number, bool store);
bool SettingsApplication(std::string* path);
bool SettingsWindowPosition(int which, POINT* position);
void StoreSettingsWindowPosition(int which, HWND window);
bool SettingsUserKey(std::string* path, HKEY* root);

/// Points the output folder at the user-interface object while it is open.
void ConnectOutputHost(bool connect);

/// Points the settings store at the user-interface object while it exists.
void ConnectSettingsHost(bool connect);

/// The format manager's completion of an output folder (260 characters); false without one.
bool ValidateOutputFolderOfRun(uint32_t mode, char* path, uint32_t* value);
