#include "installer/window/Window.h"

#include <algorithm>

namespace Wnd {

RECT Window::GetClientRect() const {
  RECT client = {};
  ::GetClientRect(window_, &client);
  return client;
}

bool Window::CenterWindow(HWND center) const {
  if (!center) {
    const LONG style = ::GetWindowLongW(window_, GWL_STYLE);
    center = (style & WS_CHILD) ? ::GetParent(window_) : ::GetWindow(window_, GW_OWNER);
  }

  RECT window = {};
  if (!::GetWindowRect(window_, &window)) return false;

  // The work area of the monitor nearest the reference window, or ours.
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoW(::MonitorFromWindow(center ? center : window_, MONITOR_DEFAULTTONEAREST),
                         &monitor))
    return false;
  const RECT area = monitor.rcWork;

  RECT reference = area;
  if (center && ::IsWindowVisible(center) && !::IsIconic(center))
    ::GetWindowRect(center, &reference);

  const LONG width = window.right - window.left;
  const LONG height = window.bottom - window.top;
  LONG left = (reference.left + reference.right) / 2 - width / 2;
  LONG top = (reference.top + reference.bottom) / 2 - height / 2;
  // Keep it on the work area; a window larger than the area starts at its corner.
  left = std::max(area.left, std::min(left, area.right - width));
  top = std::max(area.top, std::min(top, area.bottom - height));

  return ::SetWindowPos(window_, nullptr, left, top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

}  // namespace Wnd
