#pragma once
// The window that tells of a failed download and offers a retry: "Try
// Again" ends it with 1, "Cancel" and closing the window with 2. The Enter
// and Esc keys do nothing.

#include "installer/window/Dialog.h"
#include "installer/window/GdiObjects.h"

class ErrorDialog : public Wnd::Dialog {
 public:
  ErrorDialog();
  ~ErrorDialog() {}

  // The modal run owned by owner: 1, 2, or -1 when the window cannot be made.
  INT_PTR Run(HWND owner);

  bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT& result) override;

  // Where the text is painted in a client area of this size.
  static RECT TextRect(const RECT& client);

 private:
  void OnInitDialog();
  LRESULT OnPaint();
  LRESULT OnEraseBkgnd(HDC dc);

  Wnd::Font font;
  Wnd::Bitmap background;
};

// The export's body: 1 when the user chose "Try Again", else 0.
int ShowErrorDialog();
