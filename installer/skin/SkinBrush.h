#pragma once
// A skin bitmap and the pattern brush made from it. Both stay null when the
// bitmap does not load; such a piece is then simply not drawn.

#include "installer/window/GdiObjects.h"

#include <windows.h>

class SkinBrush : private boost::noncopyable {
 public:
  // Id 0 loads nothing.
  explicit SkinBrush(WORD id = 0);

  // Replaces the bitmap and brush with those of bitmap id of the skin module.
  bool Load(WORD id);
  // The bitmap's size; 0 x 0 while none is loaded.
  SIZE GetSize() const;

  HBRUSH Brush() const { return brush.Get(); }
  HBITMAP Bitmap() const { return bitmap.Get(); }

 private:
  Wnd::Brush brush;
  Wnd::Bitmap bitmap;  // goes before the brush
};

// The size of a bitmap; 0 x 0 for a null or unreadable one.
SIZE BitmapSize(HBITMAP bitmap);
