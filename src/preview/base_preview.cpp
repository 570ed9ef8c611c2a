#include "preview/base_preview.h"

CBasePreview::CBasePreview(CPreviewDlg* owner, ModeScanSettings* settings)
    : Owner(owner), Settings(settings) {}

CBasePreview::~CBasePreview() = default;
