#include "installer/skin/SkinLayout.h"

#include <algorithm>

namespace {

RECT Rect(int left, int top, int right, int bottom) {
  RECT rect = {left, top, right, bottom};
  return rect;
}

}  // namespace

FrameLayout LayOutFrame(int w, int h, const SkinBorders& b) {
  FrameLayout frame;
  frame.left = Rect(0, b.top, b.left, h - b.bottom);
  frame.right = Rect(w - b.right, b.top, w, h - b.bottom);
  frame.bottom = Rect(b.left, h - b.bottom, w - b.right, h);
  frame.bottomLeft = Rect(0, h - b.bottom, b.left, h);
  frame.bottomRight = Rect(w - b.right, h - b.bottom, w, h);
  frame.top = Rect(b.left, 0, w - b.right, b.top);
  frame.topLeft = Rect(0, 0, b.left, b.top);
  frame.topRight = Rect(w - b.right, 0, w, b.top);
  return frame;
}

BarLayout LayOutBar(const RECT& client, const SkinBorders& b, int position, SIZE leftCap,
                    SIZE rightCap) {
  BarLayout bar;
  bar.inner = Rect(client.left + b.left, client.top + b.top, client.right - b.right,
                   client.bottom - b.bottom);
  const int width = std::max(0L, bar.inner.right - bar.inner.left);
  position = std::max(0, std::min(position, 100));
  // Truncated towards zero: the filled part never shows more than the
  // position says, and reaches the full width only at 100.
  const int fill = static_cast<int>(width / 100.0 * position);
  const LONG fillEnd = bar.inner.left + fill;

  bar.filled = Rect(bar.inner.left, bar.inner.top, fillEnd, bar.inner.bottom);
  bar.leftCap =
      Rect(bar.inner.left, bar.inner.top, bar.inner.left + leftCap.cx, bar.inner.top + leftCap.cy);
  bar.rest = Rect(fillEnd, bar.inner.top, bar.inner.right, bar.inner.bottom);
  bar.hasRightCap = fill != 0;
  bar.rightCap = Rect(fillEnd, bar.inner.top, fillEnd + rightCap.cx, bar.inner.top + rightCap.cy);
  bar.text = Rect(client.left + 2, client.top + 2, client.right - 2, client.bottom - 2);
  return bar;
}
