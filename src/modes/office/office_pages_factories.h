#pragma once

// The creation functions of office mode's two pages, registered in g_DocumentPageFactories.

#include "modes/office/document_page.h"

CDocumentPage* CreateDocumentSourcePage(const DocumentPageArgs& args);
CDocumentPage* CreateDocumentAdjustPage(const DocumentPageArgs& args);
