#pragma once
// The body of the download export: checks and converts its arguments,
// records the skin module, runs the progress window and returns 1 when the
// file arrived, else 0. Null arguments, or ones that do not convert to
// UTF-16, return 0 with no window shown.

#include "installer/DownloadFile.h"

int DownloadWithProgress(const char* url, const char* filePath, const DownloadServices& services);
