#include "installer/window/SubclassedWindow.h"

namespace Wnd {

namespace {

// The object and the procedure it replaced travel with the window, so that
// a message arriving after the object went still reaches the original.
const wchar_t ObjectProperty[] = L"Ardentwick.Subclass.Object";
const wchar_t OriginalProperty[] = L"Ardentwick.Subclass.Original";

WNDPROC OriginalOf(HWND window) {
  return reinterpret_cast<WNDPROC>(::GetPropW(window, OriginalProperty));
}

void Forget(HWND window) {
  ::RemovePropW(window, ObjectProperty);
  ::RemovePropW(window, OriginalProperty);
}

}  // namespace

bool SubclassedWindow::SubclassWindow(HWND window) {
  if (Handle() || !window || !::IsWindow(window) || ::GetPropW(window, OriginalProperty))
    return false;
  const WNDPROC original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
  if (!original) return false;
  if (!::SetPropW(window, OriginalProperty, reinterpret_cast<HANDLE>(original)) ||
      !::SetPropW(window, ObjectProperty, static_cast<HANDLE>(this))) {
    Forget(window);
    return false;
  }
  original_ = original;
  Attach(window);
  // Messages may arrive from here on: everything they need is in place.
  if (!::SetWindowLongPtrW(window, GWLP_WNDPROC,
                           reinterpret_cast<LONG_PTR>(&SubclassedWindow::WindowProc))) {
    Forget(window);
    Attach(nullptr);
    original_ = nullptr;
    return false;
  }
  return true;
}

HWND SubclassedWindow::UnsubclassWindow() {
  const HWND window = Handle();
  if (!window) return nullptr;
  if (::IsWindow(window)) {
    const WNDPROC current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
    if (current == &SubclassedWindow::WindowProc) {
      ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
      Forget(window);
    } else {
      // Someone subclassed after us: stay in the chain, as a pass-through.
      ::RemovePropW(window, ObjectProperty);
    }
  }
  Attach(nullptr);
  original_ = nullptr;
  return window;
}

LRESULT SubclassedWindow::CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (!original_) return ::DefWindowProcW(Handle(), message, wParam, lParam);
  return ::CallWindowProcW(original_, Handle(), message, wParam, lParam);
}

LRESULT CALLBACK SubclassedWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  SubclassedWindow* self = static_cast<SubclassedWindow*>(::GetPropW(window, ObjectProperty));
  const WNDPROC original = OriginalOf(window);
  if (!self) {
    if (message == WM_NCDESTROY) Forget(window);
    return original ? ::CallWindowProcW(original, window, message, wParam, lParam)
                    : ::DefWindowProcW(window, message, wParam, lParam);
  }

  if (message == WM_NCDESTROY) {
    // The window's last message: give it to the original, then let go.
    self->UnsubclassWindow();
    return ::CallWindowProcW(original, window, message, wParam, lParam);
  }

  LRESULT result = 0;
  const bool handled = self->ProcessWithoutThrowing(window, message, wParam, lParam, result);
  return handled ? result : ::CallWindowProcW(original, window, message, wParam, lParam);
}

}  // namespace Wnd
