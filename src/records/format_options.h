#pragma once

// The writers' option records cross to the writer libraries, so they live with the contracts.
#include "vkui/format_options.h"
