// The creation function of each mode's dialog, one line a mode; a null entry means that the
// mode's dialog cannot be created and the user interface reports error 5.
#include "modes/fullauto/fullauto_dlg.h"
#include "shell/mode_dialog.h"

ModeDialogFactories g_ModeDialogFactories = {
    .professional = nullptr,
    .home = nullptr,
    .fullAuto = CreateFullAutoDialog,
    .office = nullptr,
};
