#include "installer/ProgressDialog.h"

#include "installer/DialogPainting.h"
#include "installer/ProgressMessage.h"
#include "installer/resources/ResourceIds.h"

#include <commctrl.h>

#include <boost/bind/bind.hpp>

namespace {
// How far above the middle the text's rectangle starts.
const int TextOffset = 20;
}  // namespace

ProgressDialog::ProgressDialog(const std::wstring& url, const std::wstring& filePath,
                               const DownloadServices& downloadServices)
    : percent(0),
      request{url, filePath},
      success(false),
      font(CreateDialogFont()),
      services(downloadServices),
      workerWindow(nullptr),
      workerDone(false) {}

ProgressDialog::~ProgressDialog() { JoinWorker(); }

void ProgressDialog::JoinWorker() {
  if (!worker || !worker->joinable()) return;
  try {
    worker->join();
  } catch (...) {
    // Joining fails only for the calling thread itself, which never owns us.
  }
}

INT_PTR ProgressDialog::Run(HWND owner) {
  // Without it the dialog's progress control has no class on Windows.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);
  return DoModal(IDD_PROGRESS, owner);
}

void ProgressDialog::ThreadProc() {
  bool outcome = false;
  try {
    outcome = DownloadFile(request, percent, workerWindow, services);
  } catch (...) {
    outcome = false;
  }
  success.store(outcome);
  workerDone.store(true);
  // This close must arrive: the window's thread waits for it before it joins us.
  while (!::PostMessageW(workerWindow, WM_CLOSE, 0, 0) && ::IsWindow(workerWindow)) ::Sleep(50);
}

bool ProgressDialog::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM,
                                          LRESULT& result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return false;  // no initial focus is set
    case WM_DOWNLOAD_PROGRESS:
      result = OnDownloadProgress();
      return true;
    case WM_CLOSE:
      result = OnClose();
      return true;
    case WM_ERASEBKGND:
      result = OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
      return true;
    case WM_PAINT:
      result = OnPaint();
      return true;
    default:
      return false;
  }
}

void ProgressDialog::OnInitDialog() {
  ::EnableMenuItem(::GetSystemMenu(Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  PrepareDialogWindow(*this, background);

  // A control that cannot be taken over keeps its own look.
  const HWND control = GetDlgItem(IDC_PROGRESS_BAR);
  bar.SubclassWindow(control);
  const LONG exStyle = ::GetWindowLongW(control, GWL_EXSTYLE);
  if (exStyle & WS_EX_STATICEDGE) {
    ::SetWindowLongW(control, GWL_EXSTYLE, exStyle & ~WS_EX_STATICEDGE);
    ::SetWindowPos(control, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  Wnd::ProgressBarCtrl progress(control);
  progress.SetRange(0, 100);
  progress.SetPos(0);

  workerWindow = Handle();
  try {
    worker.reset(new boost::thread(boost::bind(&ProgressDialog::ThreadProc, this)));
  } catch (...) {
    // No worker, no download: the window ends at once with nothing done.
    EndDialog(0);
  }
}

LRESULT ProgressDialog::OnDownloadProgress() {
  // The control keeps the position within its range: above 100 shows full.
  Wnd::ProgressBarCtrl(GetDlgItem(IDC_PROGRESS_BAR)).SetPos(percent.load());
  ::UpdateWindow(Handle());
  return 0;
}

LRESULT ProgressDialog::OnClose() {
  if (!worker || workerDone.load()) EndDialog(1);
  return 0;
}

LRESULT ProgressDialog::OnEraseBkgnd(HDC dc) {
  return EraseDialogBackground(*this, dc, background.Get());
}

LRESULT ProgressDialog::OnPaint() {
  return PaintDialogText(*this, font.Get(), IDS_DOWNLOADING, TextRect(GetClientRect()));
}

RECT ProgressDialog::TextRect(const RECT& client) { return DialogTextRect(client, TextOffset); }
