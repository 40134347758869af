#include "installer/skin/SkinFrame.h"

#include "installer/skin/DrawBitmapFrame.h"
#include "installer/window/Resources.h"

void FillFromCorner(HDC dc, const RECT& rect, HBRUSH brush) {
  if (!brush || rect.right <= rect.left || rect.bottom <= rect.top) return;
  ::SetBrushOrgEx(dc, rect.left, rect.top, nullptr);
  ::FillRect(dc, &rect, brush);
}

SkinFrame::SkinFrame(WORD leftId, WORD rightId, WORD bottomId, WORD bottomLeftId,
                     WORD bottomRightId, WORD topId, WORD topLeftId, WORD topRightId) {
  LoadBitmaps(leftId, rightId, bottomId, bottomLeftId, bottomRightId, topId, topLeftId, topRightId);
}

void SkinFrame::LoadBitmaps(WORD leftId, WORD rightId, WORD bottomId, WORD bottomLeftId,
                            WORD bottomRightId, WORD topId, WORD topLeftId, WORD topRightId) {
  left.Load(leftId);
  right.Load(rightId);
  bottom.Load(bottomId);
  bottomLeft.Load(bottomLeftId);
  bottomRight.Load(bottomRightId);
  topLeft.Load(topLeftId);
  topRight.Load(topRightId);
  top.Reset(Wnd::LoadResourceBitmap(topId));
}

SkinBorders SkinFrame::GetBorders() const {
  SkinBorders borders = {left.GetSize().cx, BitmapSize(top.Get()).cy, right.GetSize().cx,
                         bottom.GetSize().cy};
  return borders;
}

void SkinFrame::Paint(HDC dc, const RECT& rect) const {
  const FrameLayout frame =
      LayOutFrame(rect.right - rect.left, rect.bottom - rect.top, GetBorders());
  FillFromCorner(dc, frame.left, left.Brush());
  FillFromCorner(dc, frame.right, right.Brush());
  FillFromCorner(dc, frame.bottom, bottom.Brush());
  FillFromCorner(dc, frame.bottomLeft, bottomLeft.Brush());
  FillFromCorner(dc, frame.bottomRight, bottomRight.Brush());
  DrawBitmapFrame(dc, frame.top.left, frame.top.top, frame.top.right, frame.top.bottom, top.Get(),
                  1, 0);
  FillFromCorner(dc, frame.topLeft, topLeft.Brush());
  FillFromCorner(dc, frame.topRight, topRight.Brush());
}
