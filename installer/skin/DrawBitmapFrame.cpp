#include "installer/skin/DrawBitmapFrame.h"

#include "installer/skin/SkinBrush.h"
#include "installer/window/GdiObjects.h"

void DrawBitmapFrame(HDC dc, int left, int top, int right, int bottom, HBITMAP bitmap, unsigned n,
                     int k) {
  if (!bitmap || n == 0 || k < 0 || static_cast<unsigned>(k) >= n) return;
  const SIZE size = BitmapSize(bitmap);
  const int frameWidth = static_cast<int>(static_cast<unsigned>(size.cx) / n);
  if (frameWidth == 0 || size.cy == 0) return;

  Wnd::MemoryDC memory(dc);
  if (!memory) return;
  Wnd::Selection selected(memory.Get(), bitmap);
  if (!selected.Selected()) return;
  // Colour on colour: shrinking must not merge neighbouring pixels.
  const int previousMode = ::SetStretchBltMode(dc, COLORONCOLOR);
  ::StretchBlt(dc, left, top, right - left, bottom - top, memory.Get(), k * frameWidth, 0,
               frameWidth, size.cy, SRCCOPY);
  if (previousMode) ::SetStretchBltMode(dc, previousMode);
}
