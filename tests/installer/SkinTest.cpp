// The skinned bar: where its pieces go, and the pixels it paints. The skin
// comes from this program's own image, which links the windows' resources.

#include "installer/skin/DrawBitmapFrame.h"
#include "installer/skin/SkinBrush.h"
#include "installer/skin/SkinLayout.h"
#include "installer/skin/SkinModule.h"
#include "installer/skin/SkinProgress.h"
#include "installer/window/GdiObjects.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "(" << r.left << ", " << r.top << ") - (" << r.right << ", " << r.bottom << ")";
}

namespace {

RECT Rect(int l, int t, int r, int b) {
  RECT rect = {l, t, r, b};
  return rect;
}

const SkinBorders TwoPixels = {2, 2, 2, 2};
const SIZE Cap = {2, 22};

TEST(SkinLayout, BarPiecesOverPositions) {
  struct Case {
    int position;
    RECT filled;
    bool rightCap;
    RECT rest;
  } cases[] = {
      {0, Rect(2, 2, 2, 24), false, Rect(2, 2, 198, 24)},
      {33, Rect(2, 2, 66, 24), true, Rect(66, 2, 198, 24)},  // 196 / 100.0 * 33 = 64.68
      {50, Rect(2, 2, 100, 24), true, Rect(100, 2, 198, 24)},
      {100, Rect(2, 2, 198, 24), true, Rect(198, 2, 198, 24)},
      {150, Rect(2, 2, 198, 24), true,
       Rect(198, 2, 198, 24)},  // a position past the range shows full
  };
  for (const Case& c : cases) {
    const BarLayout bar = LayOutBar(Rect(0, 0, 200, 26), TwoPixels, c.position, Cap, Cap);
    EXPECT_EQ(Rect(2, 2, 198, 24), bar.inner) << c.position;
    EXPECT_EQ(c.filled, bar.filled) << c.position;
    EXPECT_EQ(c.rest, bar.rest) << c.position;
    EXPECT_EQ(c.rightCap, bar.hasRightCap) << c.position;
    if (c.rightCap) {
      EXPECT_EQ(Rect(c.filled.right, 2, c.filled.right + 2, 24), bar.rightCap) << c.position;
    }
    EXPECT_EQ(Rect(2, 2, 4, 24), bar.leftCap) << c.position;
    EXPECT_EQ(Rect(2, 2, 198, 24), bar.text) << c.position;
  }
  // A client smaller than its borders fills nothing and never goes negative.
  const BarLayout tiny = LayOutBar(Rect(0, 0, 3, 3), TwoPixels, 100, Cap, Cap);
  EXPECT_FALSE(tiny.hasRightCap);
  EXPECT_EQ(tiny.filled.left, tiny.filled.right);
}

TEST(SkinLayout, FramePiecesAroundTheArea) {
  const SkinBorders borders = {2, 3, 4, 5};
  const FrameLayout frame = LayOutFrame(200, 26, borders);
  EXPECT_EQ(Rect(0, 3, 2, 21), frame.left);
  EXPECT_EQ(Rect(196, 3, 200, 21), frame.right);
  EXPECT_EQ(Rect(2, 21, 196, 26), frame.bottom);
  EXPECT_EQ(Rect(0, 21, 2, 26), frame.bottomLeft);
  EXPECT_EQ(Rect(196, 21, 200, 26), frame.bottomRight);
  EXPECT_EQ(Rect(2, 0, 196, 3), frame.top);
  EXPECT_EQ(Rect(0, 0, 2, 3), frame.topLeft);
  EXPECT_EQ(Rect(196, 0, 200, 3), frame.topRight);
}

// A 32-bit canvas whose pixels can be read back.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), dc_(nullptr) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_.Reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) bits_[i] = 0x00FF00FF;  // magenta: never painted
    selection_.reset(new Wnd::Selection(dc_.Get(), bitmap_.Get()));
  }
  HDC Dc() const { return dc_.Get(); }
  COLORREF At(int x, int y) const {
    ::GdiFlush();
    const std::uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

 private:
  int width_;
  Wnd::MemoryDC dc_;
  Wnd::Bitmap bitmap_;
  std::uint32_t* bits_;
  std::unique_ptr<Wnd::Selection> selection_;
};

// A pixel of a loaded bitmap.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  Wnd::MemoryDC dc(nullptr);
  Wnd::Selection selected(dc.Get(), bitmap);
  return ::GetPixel(dc.Get(), x, y);
}

class SkinPaint : public ::testing::Test {
 protected:
  void SetUp() override { SetSkinModule(::GetModuleHandleW(nullptr)); }
  void TearDown() override { SetSkinModule(nullptr); }
};

TEST_F(SkinPaint, BarPixelsAtHalf) {
  SkinProgress bar;
  SkinBrush fill(133), rightCap(104), bottom(125);
  Canvas canvas(200, 26);
  bar.Paint(canvas.Dc(), Rect(0, 0, 200, 26), 50);

  EXPECT_EQ(SkinProgress::RestColour, canvas.At(0, 12)) << "left edge";
  EXPECT_EQ(PixelOf(bottom.Bitmap(), 148, 1), canvas.At(150, 25))
      << "bottom edge tiled from its corner";
  // Rows clear of the centred text, which crosses the right cap at 50.
  for (int y : {2, 4, 21, 23}) {
    EXPECT_EQ(PixelOf(fill.Bitmap(), 0, y - 2), canvas.At(30, y)) << "filled part, row " << y;
    EXPECT_EQ(PixelOf(rightCap.Bitmap(), 0, y - 2), canvas.At(100, y)) << "right cap, row " << y;
  }
  EXPECT_EQ(PixelOf(fill.Bitmap(), 0, 10), canvas.At(30, 12)) << "filled part, middle row";
  EXPECT_EQ(SkinProgress::RestColour, canvas.At(150, 12)) << "rest";
  EXPECT_EQ(SkinProgress::RestColour, canvas.At(197, 23)) << "rest, last pixel";
  EXPECT_NE(SkinProgress::RestColour, canvas.At(198, 12)) << "right edge";
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 26; ++y)
      ASSERT_NE(RGB(255, 0, 255), canvas.At(x, y)) << x << ", " << y << " unpainted";
}

TEST_F(SkinPaint, EmptyAndFullBars) {
  SkinBrush fill(133), rightCap(104);
  SkinProgress bar;
  Canvas empty(200, 26);
  bar.Paint(empty.Dc(), Rect(0, 0, 200, 26), 0);
  // The rest covers the left cap: nothing green at 0.
  EXPECT_EQ(SkinProgress::RestColour, empty.At(2, 12));
  EXPECT_EQ(SkinProgress::RestColour, empty.At(3, 3));

  Canvas full(200, 26);
  bar.Paint(full.Dc(), Rect(0, 0, 200, 26), 100);
  EXPECT_EQ(PixelOf(fill.Bitmap(), 0, 10), full.At(197, 12));
  // The right cap lies just outside the inner part, over the right edge.
  EXPECT_EQ(PixelOf(rightCap.Bitmap(), 0, 10), full.At(198, 12));
}

TEST_F(SkinPaint, PercentageTextIsDrawn) {
  SkinProgress bar;
  Canvas canvas(200, 26);
  bar.Paint(canvas.Dc(), Rect(0, 0, 200, 26), 0);
  // At 0 the middle is flat blue but for the text in the DC's black.
  int dark = 0;
  for (int x = 80; x < 120; ++x)
    for (int y = 4; y < 22; ++y) dark += GetRValue(canvas.At(x, y)) < 60 ? 1 : 0;
  EXPECT_GT(dark, 10);
}

TEST(SkinPieces, MissingBitmapsReportNoSizeAndPaintNothing) {
  SetSkinModule(nullptr);
  SkinBrush missing(103);
  EXPECT_EQ(0, missing.GetSize().cx);
  EXPECT_EQ(0, missing.GetSize().cy);
  EXPECT_EQ(nullptr, missing.Brush());
  EXPECT_FALSE(missing.Load(0));

  // Without the skin only the top edge (our own resources), the rest and
  // the text are drawn, and nothing divides by a missing size.
  SkinProgress bar;
  Canvas canvas(200, 26);
  bar.Paint(canvas.Dc(), Rect(0, 0, 200, 26), 40);
  EXPECT_EQ(SkinProgress::RestColour, canvas.At(150, 25));
  EXPECT_EQ(RGB(255, 0, 255), canvas.At(40, 25)) << "the fill has no brush";
  EXPECT_NE(RGB(255, 0, 255), canvas.At(10, 0)) << "top edge";
}

TEST(DrawBitmapFrame, CopiesOneFrameOfAStrip) {
  // Four 10-pixel frames in one 40 x 4 bitmap, each its own colour.
  const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
  Canvas strip(40, 4);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 4; ++y) ::SetPixel(strip.Dc(), x, y, colours[x / 10]);
  Wnd::Bitmap bitmap(::CreateCompatibleBitmap(strip.Dc(), 40, 4));
  {
    Wnd::MemoryDC dc(nullptr);
    Wnd::Selection selected(dc.Get(), bitmap.Get());
    ::BitBlt(dc.Get(), 0, 0, 40, 4, strip.Dc(), 0, 0, SRCCOPY);
  }

  Canvas out(20, 8);
  DrawBitmapFrame(out.Dc(), 0, 0, 20, 8, bitmap.Get(), 4, 1);
  EXPECT_EQ(colours[1], out.At(0, 0));
  EXPECT_EQ(colours[1], out.At(19, 7));

  // Nothing for an empty strip, a frame outside it or no bitmap.
  Canvas untouched(20, 8);
  DrawBitmapFrame(untouched.Dc(), 0, 0, 20, 8, bitmap.Get(), 0, 0);
  DrawBitmapFrame(untouched.Dc(), 0, 0, 20, 8, bitmap.Get(), 4, 4);
  DrawBitmapFrame(untouched.Dc(), 0, 0, 20, 8, nullptr, 1, 0);
  EXPECT_EQ(RGB(255, 0, 255), untouched.At(5, 5));
}

// A real progress control in a window of its own.
class SkinnedControl : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    SetSkinModule(::GetModuleHandleW(nullptr));
    parent = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr,
                               nullptr, nullptr);
    control = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 26,
                                parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(control);
  }
  void TearDown() override {
    ::DestroyWindow(parent);
    SetSkinModule(nullptr);
  }
  Watchdog watchdog{std::chrono::seconds(60)};
  HWND parent = nullptr;
  HWND control = nullptr;
};

TEST_F(SkinnedControl, KeepsTheControlsStateAndRestoresItsProcedure) {
  const LONG_PTR original = ::GetWindowLongPtrW(control, GWLP_WNDPROC);
  {
    SkinProgress bar;
    ASSERT_TRUE(bar.SubclassWindow(control));
    EXPECT_FALSE(bar.SubclassWindow(control)) << "attached once";
    EXPECT_NE(original, ::GetWindowLongPtrW(control, GWLP_WNDPROC));
    bar.Control().SetRange(0, 100);
    bar.Control().SetPos(150);
    EXPECT_EQ(100, bar.Control().GetPos()) << "the control keeps position and range";
    bar.Control().SetPos(37);
    EXPECT_EQ(37, bar.Control().GetPos());
    ::InvalidateRect(control, nullptr, TRUE);
    ::UpdateWindow(control);  // paints through the skin
  }
  EXPECT_EQ(original, ::GetWindowLongPtrW(control, GWLP_WNDPROC)) << "original procedure back";
  EXPECT_EQ(37, Wnd::ProgressBarCtrl(control).GetPos());

  // Destroying the window detaches the bar by itself.
  SkinProgress bar;
  ASSERT_TRUE(bar.SubclassWindow(control));
  ::DestroyWindow(control);
  EXPECT_EQ(nullptr, bar.Handle());
}

}  // namespace
