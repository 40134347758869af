#pragma once
// A progress-bar control seen through its messages.

#include "installer/window/Window.h"

#include <commctrl.h>

namespace Wnd {

class ProgressBarCtrl : public Window {
 public:
  explicit ProgressBarCtrl(HWND control = nullptr) : Window(control) {}

  // Ranges of 16 bits each, as the control's classic message takes them.
  void SetRange(WORD lower, WORD upper) const { Send(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
  // The control clamps the position to its range.
  int SetPos(int position) const { return static_cast<int>(Send(PBM_SETPOS, position)); }
  int GetPos() const { return static_cast<int>(Send(PBM_GETPOS)); }
};

}  // namespace Wnd
