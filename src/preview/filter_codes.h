#pragma once

// The codes by which the filter library knows the drop-out and colour-enhance filters that the
// preview draws. The scanner has codes of its own for the same filters (see the scan engine).

#include <cstdint>

#include "records/color_filter.h"

/// The filter library's code of drop-out filter `id` (4 to 11 built in, 65535 the user's, whose
/// record is `user`); 0 for any other id or a user id without a record.
uint32_t DropOutFilterCode(uint32_t id, const UserColorFilter* user);
/// The same for colour-enhance filter `id` (1 to 8 built in, 65535 the user's).
uint32_t ColorEnhanceFilterCode(uint32_t id, const UserColorFilter* user);
