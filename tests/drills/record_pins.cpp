// The shipped 32-bit build compiles this file: every row of the record table must hold there, or
// the build stops at the row that moved.

#include "drills/record_layouts.h"
#include "vkui/layout.h"

#define VK_PIN_FIELD(record, field, offset, width, build64) \
  VK_LAYOUT_32(offsetof(record, field) == (offset) && VK_FIELD_WIDTH(record, field) == (width));
#define VK_PIN_SIZE(record, size, build64, group) VK_LAYOUT_32(sizeof(record) == (size));

VK_RECORD_FIELDS(VK_PIN_FIELD)
VK_RECORD_SIZES(VK_PIN_SIZE)
