#pragma once
// Small changes to the installer's own windows.

#include <windows.h>

// Underlines the "Static" child of parent that shows text: 0 when done,
// 1 when there is no such control. The fonts made here are never deleted:
// the controls keep drawing with them.
int UnderlineStaticText(HWND parent, const char* text);

// Greys the Close item of the system menu of window's parent; returns the
// item's previous state, or -1 when there is no such menu or item.
int DisableParentClose(HWND window);
