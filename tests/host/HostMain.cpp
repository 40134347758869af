// Plays the installation script: loads Ardentwick.dll and calls its exports.
//
//   ardentwick_host info             system language, the three folders and
//                                    an expanded path, as the script sees them
//   ardentwick_host download [URL [PATH]]
//                                    downloads URL to PATH with the progress
//                                    window; without a URL, a generated sample
//                                    from the loopback test server (its port in
//                                    ARDENTWICK_TEST_PORT), to sample.bin

#include "support/InstallerHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

int Info(const InstallerHost& host) {
  struct {
    const char* label;
    const char* export_;
    const char* reduced;
  } calls[] = {
      {"System language", "WiseGetSysLang", nullptr},
      {"Local application data", "WiseLocalAppData", nullptr},
      {"Application data", "WiseAppData", nullptr},
      {"Start menu programs", "WiseUserStartMenu", nullptr},
      {"Expanded %TEMP%\\Plimsa", "ExpandPath", "%TEMP%\\Plimsa"},
  };
  int failures = 0;
  for (const auto& call : calls) {
    WiseBlock block;
    if (call.reduced) block.Add("REDUCED_PATH", call.reduced);
    const int result = host.CallBlock(call.export_, block.Params());
    std::printf("%-26s %s (%s returned %d)\n", call.label, block.Value("RESULT").c_str(),
                call.export_, result);
    failures += result == 1 ? 0 : 1;
  }
  return failures == 0 ? 0 : 1;
}

int Download(const InstallerHost& host, int argc, char** argv) {
  std::string url;
  if (argc >= 3) {
    url = argv[2];
  } else {
    const char* port = std::getenv("ARDENTWICK_TEST_PORT");
    if (!port) {
      std::fprintf(stderr,
                   "ardentwick_host: no URL given and no test server (ARDENTWICK_TEST_PORT)\n");
      return 2;
    }
    // 8 MB at 2 MB/s: long enough to watch the bar move.
    url = std::string("http://127.0.0.1:") + port + "/data?n=8000000&rate=2000000";
  }
  const std::string path = argc >= 4 ? argv[3] : "sample.bin";

  std::printf("Downloading %s to %s\n", url.c_str(), path.c_str());
  std::fflush(stdout);
  const int result =
      host.Export<InstallerHost::DownloadExport>("HTTPDownload")(url.c_str(), path.c_str());
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
    const unsigned long long size =
        (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    std::printf("HTTPDownload returned %d; %s holds %llu bytes\n", result, path.c_str(), size);
  } else {
    std::printf("HTTPDownload returned %d; no file at %s\n", result, path.c_str());
  }
  return result == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    InstallerHost host;
    if (argc >= 2 && std::strcmp(argv[1], "info") == 0) return Info(host);
    if (argc >= 2 && std::strcmp(argv[1], "download") == 0) return Download(host, argc, argv);
    std::fprintf(stderr, "usage: ardentwick_host info | download [URL [PATH]]\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ardentwick_host: %s\n", e.what());
    return 1;
  }
}
