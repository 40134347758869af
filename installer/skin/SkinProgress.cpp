#include "installer/skin/SkinProgress.h"

#include "installer/resources/ResourceIds.h"
#include "installer/skin/SkinLayout.h"

#include <string>

SkinProgress::SkinProgress()
    : frame(IDB_FRAME_LEFT, IDB_FRAME_RIGHT, IDB_FRAME_BOTTOM, IDB_FRAME_BOTTOM_LEFT,
            IDB_FRAME_BOTTOM_RIGHT, IDB_FRAME_TOP, IDB_FRAME_TOP_LEFT, IDB_FRAME_TOP_RIGHT) {
  fill.Load(IDB_BAR_FILL);
  leftCap.Load(IDB_BAR_LEFT_CAP);
  rightCap.Load(IDB_BAR_RIGHT_CAP);
}

bool SkinProgress::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_PAINT) return false;
  result = OnPaint();
  return true;
}

LRESULT SkinProgress::OnPaint() {
  Wnd::PaintDC dc(Handle());
  if (dc.Get()) Paint(dc.Get(), GetClientRect(), Control().GetPos());
  return 0;
}

void SkinProgress::Paint(HDC dc, const RECT& client, int position) const {
  frame.Paint(dc, client);
  const BarLayout bar =
      LayOutBar(client, frame.GetBorders(), position, leftCap.GetSize(), rightCap.GetSize());

  FillFromCorner(dc, bar.filled, fill.Brush());
  FillFromCorner(dc, bar.leftCap, leftCap.Brush());
  // The rest goes over the left cap: at 0 nothing green shows.
  const COLORREF previous = ::SetBkColor(dc, RestColour);
  if (previous != CLR_INVALID) {
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &bar.rest, nullptr, 0, nullptr);
    ::SetBkColor(dc, previous);
  }
  if (bar.hasRightCap) {
    // The right cap starts its own pattern where the filled part ends.
    FillFromCorner(dc, bar.rightCap, rightCap.Brush());
  }

  std::wstring text = std::to_wstring(position) + L"%";
  RECT textRect = bar.text;
  const int previousMode = ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  if (previousMode) ::SetBkMode(dc, previousMode);
}
