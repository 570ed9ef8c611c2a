#pragma once

// The program's answers to the folders that reach upward through a host interface of their own.

/// Points image processing at the user-interface object and the shared objects while they exist.
void ConnectImagingHost(bool connect);

/// Gives the marquee control the scanner's limits, the unit lists and the tone tables while the
/// user interface is open.
void ConnectMarqueeServices(bool connect);
