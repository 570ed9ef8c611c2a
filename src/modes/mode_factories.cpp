// The creation function of each mode's dialog, one line a mode; a null entry means that the
// mode's dialog cannot be created and the user interface reports error 5.
#include "modes/fullauto/fullauto_dlg.h"
#include "modes/home/simple_dlg.h"
#include "modes/office/document_dlg.h"
#include "modes/professional/advance_dlg.h"
#include "shell/mode_dialog.h"

ModeDialogFactories g_ModeDialogFactories = {
    .professional = CreateProfessionalDialog,
    .home = &CreateHomeDialog,
    .fullAuto = CreateFullAutoDialog,
    .office = CreateDocumentDialog,
};
