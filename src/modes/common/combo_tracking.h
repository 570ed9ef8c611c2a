#pragma once

// The notifications of the resolution and output-size combos that home and professional mode
// share. Both windows remember whether a combo's list is open: a value typed or shown while the
// list is down is put back when the list closes without a choice.

#include <windows.h>

#include "dialogs/base_dlg.h"

/// The editable resolution combo: a change, a lost focus or a cancelled list runs onChange; the
/// typing is kept to whole numbers; the list's opening and closing are noted in open.
template <typename Flag, typename OnChange>
void TrackResolutionCombo(HWND dialog, int id, int code, Flag& open, OnChange onChange) {
  if (code == CBN_SELCHANGE || code == CBN_KILLFOCUS || code == CBN_SELENDCANCEL) {
    onChange();
  } else if (code == CBN_SETFOCUS || code == CBN_EDITUPDATE) {
    CBaseDlg::FilterIntegerEdit(dialog, id, code);
  } else if (code == CBN_DROPDOWN) {
    open = 1;
  } else if (code == CBN_CLOSEUP) {
    open = 0;
  }
}

/// The output-size combo: a selection runs onSelect, which still sees the list open; the list
/// counts as closed after it unless the choice was only confirmed.
template <typename Flag, typename OnSelect>
void TrackSizeCombo(int code, Flag& open, OnSelect onSelect) {
  if (code == CBN_SELCHANGE || code == CBN_SELENDOK || code == CBN_CLOSEUP) {
    onSelect();
    if (code != CBN_SELENDOK) open = 0;
  } else if (code == CBN_DROPDOWN) {
    open = 1;
  }
}
