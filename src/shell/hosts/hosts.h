#pragma once

// The program's answers to the folders that reach upward through a host interface of their own.

/// Points image processing at the user-interface object and the shared objects while they exist.
void ConnectImagingHost(bool connect);

/// Gives the marquee control the scanner's limits and lists, the mode and the default adjustments
/// while the shared objects exist.
void ConnectMarqueeServices(bool connect);
