#include "installer/ErrorDialog.h"

#include "installer/DialogPainting.h"
#include "installer/resources/ResourceIds.h"

namespace {
// How far above the middle the text's rectangle starts.
const int TextOffset = 30;
}  // namespace

ErrorDialog::ErrorDialog() : font(CreateDialogFont()) {}

INT_PTR ErrorDialog::Run(HWND owner) { return DoModal(IDD_ERROR, owner); }

bool ErrorDialog::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return false;  // no initial focus is set
    case WM_PAINT:
      result = OnPaint();
      return true;
    case WM_ERASEBKGND:
      result = OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
      return true;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return false;
      if (LOWORD(wParam) == IDC_TRY_AGAIN) {
        EndDialog(1);
        result = 0;
        return true;
      }
      if (LOWORD(wParam) == IDC_CANCEL) {
        EndDialog(2);
        result = 0;
        return true;
      }
      return false;
    case WM_CLOSE:
      EndDialog(2);
      result = 0;
      return true;
    default:
      return false;
  }
}

void ErrorDialog::OnInitDialog() { PrepareDialogWindow(*this, background); }

LRESULT ErrorDialog::OnPaint() {
  return PaintDialogText(*this, font.Get(), IDS_CONNECTION_PROBLEM, TextRect(GetClientRect()));
}

RECT ErrorDialog::TextRect(const RECT& client) { return DialogTextRect(client, TextOffset); }

LRESULT ErrorDialog::OnEraseBkgnd(HDC dc) {
  return EraseDialogBackground(*this, dc, background.Get());
}

int ShowErrorDialog() {
  ErrorDialog dialog;
  return dialog.Run(::GetActiveWindow()) == 1 ? 1 : 0;
}
