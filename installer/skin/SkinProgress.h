#pragma once
// Paints a progress-bar control from the skin: the frame, the filled part
// in a pattern with a cap at each end, the rest in flat blue and the
// percentage in the middle. The control keeps its range and position; only
// WM_PAINT is taken over. The skin module must be set before construction:
// the pieces load here.

#include "installer/skin/SkinBrush.h"
#include "installer/skin/SkinFrame.h"
#include "installer/window/ProgressBarCtrl.h"
#include "installer/window/SubclassedWindow.h"

class SkinProgress : public Wnd::SubclassedWindow {
 public:
  // The colour of the bar's unfilled part, the blue of its left edge.
  static constexpr COLORREF RestColour = RGB(104, 164, 226);

  SkinProgress();
  ~SkinProgress() {}

  bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT& result) override;

  Wnd::ProgressBarCtrl Control() const { return Wnd::ProgressBarCtrl(Handle()); }

  // Paints the bar at position into a client area that starts at (0, 0).
  void Paint(HDC dc, const RECT& client, int position) const;

 private:
  LRESULT OnPaint();

  SkinFrame frame;
  SkinBrush leftCap;
  SkinBrush rightCap;
  SkinBrush fill;
};
