#pragma once
// Paints frame k of a strip of n equal frames laid side by side in bitmap,
// stretched into (left, top) - (right, bottom). With n = 1 and k = 0 the
// whole bitmap is stretched. A null bitmap, n = 0 or k outside the strip
// paints nothing.

#include <windows.h>

void DrawBitmapFrame(HDC dc, int left, int top, int right, int bottom, HBITMAP bitmap, unsigned n,
                     int k);
