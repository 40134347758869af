#include "installer/skin/SkinBrush.h"

#include "installer/skin/SkinModule.h"

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP record = {};
  SIZE size = {0, 0};
  if (bitmap && ::GetObjectW(bitmap, sizeof record, &record) == sizeof record) {
    size.cx = record.bmWidth;
    size.cy = record.bmHeight;
  }
  return size;
}

SkinBrush::SkinBrush(WORD id) { Load(id); }

bool SkinBrush::Load(WORD id) {
  if (id == 0) return false;
  bitmap.Reset();
  brush.Reset();
  if (!LoadSkinBitmap(bitmap, id)) return false;
  brush.Reset(::CreatePatternBrush(bitmap.Get()));
  return static_cast<bool>(brush);
}

SIZE SkinBrush::GetSize() const { return BitmapSize(bitmap.Get()); }
