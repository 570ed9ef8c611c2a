#pragma once

// The parameter record of every call into the tone-table library; it crosses to that library, so
// it is declared with the library's contract.

#include "vkui/fit.h"
