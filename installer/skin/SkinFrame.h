#pragma once
// The frame around the skinned bar: four edges and four corners. The top
// edge is one bitmap stretched along the edge; the other pieces are pattern
// brushes tiled from each region's own corner. The borders are the pieces'
// thicknesses, 0 for a piece that did not load.

#include "installer/skin/SkinBrush.h"
#include "installer/skin/SkinLayout.h"

class SkinFrame : private boost::noncopyable {
 public:
  SkinFrame(WORD left, WORD right, WORD bottom, WORD bottomLeft, WORD bottomRight, WORD top,
            WORD topLeft, WORD topRight);

  void LoadBitmaps(WORD left, WORD right, WORD bottom, WORD bottomLeft, WORD bottomRight, WORD top,
                   WORD topLeft, WORD topRight);
  SkinBorders GetBorders() const;
  // Paints the frame of a rectangle's size with its corner at (0, 0).
  void Paint(HDC dc, const RECT& rect) const;

 private:
  SkinBrush left;
  SkinBrush right;
  SkinBrush bottom;
  SkinBrush bottomLeft;
  SkinBrush bottomRight;
  Wnd::Bitmap top;  // from our own resources, not the skin module
  SkinBrush topLeft;
  SkinBrush topRight;
};

// Fills rect with brush, the pattern starting at the rectangle's corner.
// A null brush or an empty rectangle paints nothing.
void FillFromCorner(HDC dc, const RECT& rect, HBRUSH brush);
