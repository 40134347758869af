#pragma once
// Where the pieces of the skinned bar go, worked out apart from any drawing.

#include <windows.h>

struct SkinBorders {
  int left;
  int top;
  int right;
  int bottom;
};

// The eight frame pieces of a width x height area whose corner is (0, 0).
struct FrameLayout {
  RECT left, right, bottom, bottomLeft, bottomRight, top, topLeft, topRight;
};

FrameLayout LayOutFrame(int width, int height, const SkinBorders& borders);

// The bar inside its frame at a position of 0 to 100. The left cap is
// always drawn and is covered by the rest at position 0; the right cap sits
// at the end of the filled part and is drawn only when that part is not empty.
struct BarLayout {
  RECT inner;
  RECT filled;
  RECT leftCap;
  RECT rest;
  bool hasRightCap;
  RECT rightCap;
  RECT text;
};

BarLayout LayOutBar(const RECT& client, const SkinBorders& borders, int position, SIZE leftCap,
                    SIZE rightCap);
