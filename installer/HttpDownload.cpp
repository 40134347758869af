#include "installer/HttpDownload.h"

#include "installer/ProgressDialog.h"
#include "installer/skin/SkinModule.h"
#include "tools/StringTools.h"

int DownloadWithProgress(const char* url, const char* filePath, const DownloadServices& services) {
  if (!url || !filePath) return 0;
  std::wstring wideUrl;
  std::wstring widePath;
  if (!Tools::StringTools::AnsiToWide(url, wideUrl)) return 0;
  if (!Tools::StringTools::AnsiToWide(filePath, widePath)) return 0;

  // Found by its file name only: under another name the bar goes unskinned.
  SetSkinModule(::GetModuleHandleW(L"Ardentwick.dll"));

  ProgressDialog dialog(wideUrl, widePath, services);
  dialog.Run(::GetActiveWindow());
  // The outcome is final only once the worker has been joined.
  dialog.JoinWorker();
  return dialog.success.load() ? 1 : 0;
}
