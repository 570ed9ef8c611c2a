#pragma once
// The focus dialog "UI_FOCUS": the scanner's focus position in tenths, typed or slid.
#define IDC_FOCUS_VALUE 1213
#define IDC_FOCUS_SLIDER 1453
#define IDC_FOCUS_HELP 1010
#define IDC_FOCUS_LABEL 1214
#define IDH_FOCUS 4608
