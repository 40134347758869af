#pragma once
// What the progress and error windows share: their font, the background
// picture stretched over the whole client area, and one line of text drawn
// left of the middle.

#include "installer/window/Dialog.h"
#include "installer/window/GdiObjects.h"

#include <windows.h>

// Arial with a character height of 12 pixels, ClearType quality.
HFONT CreateDialogFont();

// Loads the background picture, puts the window on top with its frame
// recomputed, and centres it over its owner.
void PrepareDialogWindow(const Wnd::Dialog& dialog, Wnd::Bitmap& background);

// Stretches the background over the client area; the background counts as
// erased even without a picture.
LRESULT EraseDialogBackground(const Wnd::Window& window, HDC dc, HBITMAP background);

// The rectangle of the window's text in a client area: from 16 at the left
// to the middle, ending at half the height and starting offset above it.
RECT DialogTextRect(const RECT& client, int offset);

// Paints the string resource textId into where (client coordinates), in font.
LRESULT PaintDialogText(const Wnd::Window& window, HFONT font, UINT textId, const RECT& where);
