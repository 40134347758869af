#pragma once
// One download: the URL and the target file's path, in UTF-16.

#include <string>

struct DownloadRequest {
  std::wstring url;
  std::wstring filePath;
};
