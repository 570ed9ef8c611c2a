#pragma once

// The real objects behind the shell's interfaces, and the shell's side of the scan engine's
// upward calls.

/// Points the scan engine at the user-interface object while it is open.
void ConnectScanHost(bool connect);

class ShellTables;

/// The tone tables and colour management of the imaging folder.
ShellTables* CreateToneTables();
ShellTables* CreateColorManagement();
