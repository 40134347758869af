#pragma once
// A modal dialog built from a template in our resources, whose messages go
// to its message map first. The dialog procedure answers by the usual rules:
// an unhandled message gives FALSE and the default dialog processing runs;
// a handled one gives its result directly for the messages whose answer is
// the procedure's return value, and through DWLP_MSGRESULT otherwise.
// No exception leaves the dialog procedure: a handler that throws counts as
// not having handled its message.

#include "installer/window/MessageMap.h"
#include "installer/window/Window.h"

#include <boost/noncopyable.hpp>

namespace Wnd {

class Dialog : public Window, public MessageMap, private boost::noncopyable {
 public:
  // Runs the dialog until EndDialog; returns the value given to it, or -1
  // when the dialog could not be created.
  INT_PTR DoModal(WORD templateId, HWND owner);
  bool EndDialog(INT_PTR result) const { return ::EndDialog(Handle(), result) != FALSE; }

 protected:
  Dialog() {}
  ~Dialog() {}

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static bool ReturnsResultDirectly(UINT message);
};

}  // namespace Wnd
