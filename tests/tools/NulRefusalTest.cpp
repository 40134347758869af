// A name, program, value name or command line that holds a NUL is refused
// by every call that takes one: the system would read it only up to the
// NUL and start, find, set or delete another program, value or file. (The
// file tools' paths have their table beside the directory tests; the start
// at an integrity level, beside the process tests.)

#include "tools/Autorun.h"
#include "tools/FileNames.h"
#include "tools/FileToolsErrors.h"
#include "tools/Folders.h"
#include "tools/Paths.h"
#include "tools/Processes.h"

#include "support/ProcessHelper.h"
#include "support/Thrown.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Tools::SystemTools;
namespace FT = Tools::FileTools;

using ProcessHelper::HelperPath;

std::wstring SelfName() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return FT::GetFileNamePart(path);
}

// Whether the name choice refused the directory, with the error and the
// directory it was given.
bool NameChoiceRefused(const std::function<void()>& choose, const std::wstring& directory) {
  bool refused = false;
  TestSupport::RecordThrown<FT::FileSystemError>(choose, [&](const FT::FileSystemError& error) {
    const boost::system::error_code* code =
        boost::get_error_info<FT::ErrorInfo::OSErrorCodeTag>(error);
    const std::wstring* given =
        boost::get_error_info<FT::ErrorInfo::DestinationDirectoryTag>(error);
    refused = code && code->value() == ERROR_INVALID_PARAMETER && given && *given == directory;
  });
  return refused;
}

class NulRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    keep_ = L"processes_tests keep " + CreateGuidString();
    SetAutorunValue(keep_, L"original");
    ASSERT_TRUE(IsAutorunValueSet(keep_, L"original"));
  }
  void TearDown() override { DeleteAutorunValue(keep_); }
  std::wstring keep_;
};

TEST_F(NulRefusal, EveryCallTakingANameRefusesIt) {
  const std::wstring nul(1, L'\0');
  const std::wstring here = ProcessHelper::CurrentDirectory();
  const std::wstring marker = here + L"\\started";
  const std::wstring touch = L"touch \"" + marker + L"\"";
  const std::wstring victim = here + L"\\victim.txt" + nul;
  std::vector<unsigned long> ids(1, 1);
  std::vector<std::wstring> arguments(1, L"not called");
  std::wstring unique;
  bool set = true;
  // Each call, then whether what it would have reached is untouched. A
  // refusal that throws carries its error; the others leave it as the
  // thread's last error.
  const struct {
    const char* name;
    std::function<void()> call;
    std::function<bool()> untouched;
  } calls[] = {
      {"RunElevated program",
       [&] { RunElevated(HelperPath() + nul + L"-not-this.exe", touch, true); },
       [&] { return !FT::PathExists(marker); }},
      {"RunElevated parameters", [&] { RunElevated(HelperPath(), touch + nul + L" x", true); },
       [&] { return !FT::PathExists(marker); }},
      {"FindProcessesByName",
       [&] { FindProcessesByName(SelfName() + nul + L"x", SelfName() + nul, ids); },
       [&] { return ids.empty(); }},
      {"SplitCommandLine", [&] { arguments = SplitCommandLine(L"a" + nul + L"b c"); },
       [&] { return arguments.empty(); }},
      {"MakeUniqueFileName directory", [&] { unique = MakeUniqueFileName(victim, L"b"); },
       [&] { return unique.empty(); }},
      {"MakeUniqueFileName prefix", [&] { unique = MakeUniqueFileName(here, L"victim.txt" + nul); },
       [&] { return unique.empty(); }},
      {"IsAutorunValueSet", [&] { set = IsAutorunValueSet(keep_ + nul + L"x", L"original"); },
       [&] { return !set; }},
      {"SetAutorunValue name", [&] { SetAutorunValue(keep_ + nul + L"x", L"other"); },
       [&] { return IsAutorunValueSet(keep_, L"original"); }},
      {"SetAutorunValue text", [&] { SetAutorunValue(keep_, L"orig" + nul + L"inal"); },
       [&] { return IsAutorunValueSet(keep_, L"original"); }},
      {"DeleteAutorunValue", [&] { DeleteAutorunValue(keep_ + nul + L"other"); },
       [&] { return IsAutorunValueSet(keep_, L"original"); }},
  };
  for (const auto& call : calls) {
    unique = L"not called";
    ::SetLastError(0);
    call.call();
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ::GetLastError()) << call.name;
    EXPECT_TRUE(call.untouched()) << call.name;
  }
  EXPECT_TRUE(NameChoiceRefused([&] { FT::ChooseName(victim, L"b", L'-', L"txt"); }, victim));
  EXPECT_TRUE(NameChoiceRefused([&] { FT::ChooseFullPath(victim, L"b", L'-', L"txt"); }, victim));
}

}  // namespace
