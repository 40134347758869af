#pragma once
// A window handle with the few operations our windows use. It owns nothing:
// the window's life is the system's or its dialog's.

#include <windows.h>

namespace Wnd {

class Window {
 public:
  explicit Window(HWND window = nullptr) : window_(window) {}

  HWND Handle() const { return window_; }
  bool IsWindow() const { return window_ && ::IsWindow(window_); }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(window_, message, wParam, lParam);
  }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(window_, id); }
  RECT GetClientRect() const;

  // Centres the window over center (by default its owner or parent), or
  // over the monitor's work area when that window is hidden, minimised or
  // missing. The result is kept inside the work area.
  bool CenterWindow(HWND center = nullptr) const;

 protected:
  void Attach(HWND window) { window_ = window; }

 private:
  HWND window_;
};

}  // namespace Wnd
