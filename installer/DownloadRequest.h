#pragma once
// One download: the URL and the target file's path, in UTF-16.

#include <string>

struct DownloadRequest {
  std::wstring url;
  std::wstring filePath;
};

// Posted to the progress window when the stored percentage has moved; the
// value itself is in the window's percent field.
const unsigned int WM_DOWNLOAD_PROGRESS = 0x0400 + 100;  // WM_USER + 100
