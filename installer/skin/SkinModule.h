#pragma once
// The module the progress bar's pattern bitmaps come from. Set at the start
// of every download, never cleared; null until then.

#include "installer/window/GdiObjects.h"

#include <windows.h>

void SetSkinModule(HMODULE module);
HMODULE GetSkinModule();

// Loads bitmap id of the skin module into holder, deleting what it held.
// False, with the holder empty, when there is no skin module or no such bitmap.
bool LoadSkinBitmap(Wnd::Bitmap& holder, WORD id);
