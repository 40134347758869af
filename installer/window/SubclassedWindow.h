#pragma once
// Takes over an existing window's procedure: messages reach the message map
// first, and the ones it leaves go to the procedure the window had before.
// The original procedure is put back when the object detaches or goes, or
// when the window is destroyed. No exception leaves the window procedure: a
// handler that throws leaves its message to the original procedure.

#include "installer/window/MessageMap.h"
#include "installer/window/Window.h"

#include <boost/noncopyable.hpp>

namespace Wnd {

class SubclassedWindow : public Window, public MessageMap, private boost::noncopyable {
 public:
  // False when already attached or the window's procedure cannot be replaced.
  bool SubclassWindow(HWND window);
  // Detaches; returns the window that was attached.
  HWND UnsubclassWindow();

 protected:
  SubclassedWindow() : original_(nullptr) {}
  ~SubclassedWindow() { UnsubclassWindow(); }

  // The procedure the window had before: DefWindowProcW while detached.
  LRESULT CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  WNDPROC original_;
};

}  // namespace Wnd
