// Plays the installation script: loads Ardentwick.dll and calls its exports.
//
//   ardentwick_host info             system language, the three folders and
//                                    an expanded path, as the script sees them

#include "support/InstallerHost.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

int Info(const InstallerHost& host) {
  struct { const char* label; const char* export_; const char* reduced; } calls[] = {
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
    std::printf("%-26s %s (%s returned %d)\n", call.label, block.Value("RESULT").c_str(), call.export_, result);
    failures += result == 1 ? 0 : 1;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    InstallerHost host;
    if (argc >= 2 && std::strcmp(argv[1], "info") == 0) return Info(host);
    std::fprintf(stderr, "usage: ardentwick_host info\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ardentwick_host: %s\n", e.what());
    return 1;
  }
}
