#pragma once
// The window shown for the length of one download: the text "Downloading
// Plimsa...", the skinned bar, and no way for the user to close it. It owns
// the worker thread that runs the download, starts it when it initialises
// and joins it when it goes.
//
// The window ends only when its worker asks: a close from anywhere else
// (the Close item, Alt+F4, a posted WM_CLOSE) is ignored while the worker
// runs, since the window's owner could only wait for the worker without a
// message loop. The worker posts to the window handle that was current
// before it started, read once; it never reads the object's own handle.

#include "installer/DownloadFile.h"
#include "installer/DownloadRequest.h"
#include "installer/skin/SkinProgress.h"
#include "installer/window/Dialog.h"
#include "installer/window/GdiObjects.h"

#include <boost/scoped_ptr.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>
#include <cstdint>

class ProgressDialog : public Wnd::Dialog {
 public:
  // The skin module must be set before: the bar loads its pieces here.
  ProgressDialog(const std::wstring& url, const std::wstring& filePath,
                 const DownloadServices& services);
  ~ProgressDialog();

  // The modal run owned by owner; -1 when the window cannot be made.
  INT_PTR Run(HWND owner);

  // Waits for the worker, when there is one; the destructor does it too.
  void JoinWorker();

  // The worker's body: the download, its outcome, the close.
  void ThreadProc();

  bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT& result) override;

  // Where the text is painted in a client area of this size.
  static RECT TextRect(const RECT& client);

  // Stored by the download's observer, read when WM_DOWNLOAD_PROGRESS arrives.
  std::atomic<std::int32_t> percent;
  const DownloadRequest request;
  // The download's outcome; final once the worker has been joined.
  std::atomic<bool> success;

 private:
  void OnInitDialog();
  LRESULT OnDownloadProgress();
  LRESULT OnClose();
  LRESULT OnEraseBkgnd(HDC dc);
  LRESULT OnPaint();

  boost::scoped_ptr<boost::thread> worker;
  SkinProgress bar;
  Wnd::Font font;
  Wnd::Bitmap background;
  const DownloadServices services;
  HWND workerWindow;             // set before the worker starts, never changed after
  std::atomic<bool> workerDone;  // the worker has finished and asks to close
};
