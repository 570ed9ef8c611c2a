#pragma once
// Controls of the about box "UI_ABOUT".
#define IDC_ABOUT_PICTURE 1001
#define IDC_ABOUT_PRODUCT 1002
#define IDC_ABOUT_VERSION 1003
#define IDC_ABOUT_COPYRIGHT 1004
