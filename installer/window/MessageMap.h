#pragma once
// A window's message handling: one function that sees every message first.

#include <windows.h>

namespace Wnd {

class MessageMap {
 public:
  // Returns true when the message was handled; result is then its answer.
  // Unhandled messages go on to the window's default processing.
  virtual bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    LRESULT& result) = 0;

  // For window procedures, which no exception may leave: a handler that
  // throws counts as not having handled its message.
  bool ProcessWithoutThrowing(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) {
    try {
      return ProcessWindowMessage(window, message, wParam, lParam, result);
    } catch (...) {
      result = 0;
      return false;
    }
  }

 protected:
  ~MessageMap() {}
};

}  // namespace Wnd
