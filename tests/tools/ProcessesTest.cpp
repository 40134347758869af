#include "tools/Processes.h"

#include "tools/OsVersion.h"
#include "tools/Paths.h"
#include "tools/SessionQueries.h"

#include "support/ProcessHelper.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tools::SystemTools;
using Tools::ProcessHandle;

namespace {

using ProcessHelper::CurrentDirectory;
using ProcessHelper::HelperName;
using ProcessHelper::HelperPath;

// The report file of the helper's "report" mode, split into lines.
std::vector<std::wstring> ReadReport(const std::wstring& path) {
  std::vector<std::wstring> lines;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::wstring text(4096, L'\0');
  DWORD read = 0;
  ::ReadFile(file, &text[0], static_cast<DWORD>(text.size() * 2), &read, nullptr);
  ::CloseHandle(file);
  text.resize(read / 2);
  std::wstring::size_type start = 0, end;
  while ((end = text.find(L'\n', start)) != std::wstring::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Wine's Safer gives a dummy token that no process can start under.
bool CanStartAtIntegrity() {
  return CreateProcessWithIntegrity(L"\"" + HelperPath() + L"\"", IntegrityMedium, L"x", true, true,
                                    L"");
}

TEST(SplitCommandLine, FollowsTheBackslashAndQuoteRules) {
  struct {
    const wchar_t* line;
    std::vector<std::wstring> args;
  } cases[] = {
      {L"a  b", {L"a", L"b"}},
      {L"  a b  ", {L"a", L"b"}},
      {L"a \"b c\" d", {L"a", L"b c", L"d"}},
      {L"a\\\"b", {L"a\"b"}},
      {L"a\\\\\"b c\"", {L"a\\b c"}},
      {L"a\\\\\\\"b", {L"a\\\"b"}},
      {L"C\\dir\\ x", {L"C\\dir\\", L"x"}},
      {L"x C\\dir\\", {L"x", L"C\\dir\\"}},
      {L"a \"\" b", {L"a", L"", L"b"}},
      {L"a \"\"", {L"a"}},
      {L"a \"", {L"a", L""}},
      {L"a\"\"\"b", {L"ab"}},
      {L"a\tb c", {L"a\tb", L"c"}},
      {L"   ", {}},
      {L"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.args, SplitCommandLine(c.line)) << c.line;
}

TEST(IntegrityLevelRid, MediumAndHighElseLow) {
  struct {
    int level;
    unsigned long rid;
  } cases[] = {{1, 0x2000}, {2, 0x3000}, {0, 0x1000}, {3, 0x1000}, {-1, 0x1000}};
  for (const auto& c : cases)
    EXPECT_EQ(c.rid, IntegrityLevelRid(static_cast<IntegrityLevel>(c.level))) << c.level;
}

TEST(FindProcessesByName, NameMatching) {
  using detail::ExeNameMatches;
  EXPECT_TRUE(ExeNameMatches(L"C:\\x\\App.EXE", L"app.exe", L"other.exe"));
  EXPECT_TRUE(ExeNameMatches(L"Other.exe", L"app.exe", L"OTHER.EXE"));
  EXPECT_FALSE(ExeNameMatches(L"C:\\app.exe\\b.exe", L"app.exe", L"app.exe"));
  EXPECT_FALSE(ExeNameMatches(L"app.exe.bak", L"app.exe", L""));
}

TEST(GetTokenUserSid, NamesTheTokenUser) {
  HANDLE raw = nullptr;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw));
  ProcessHandle token(raw);
  const std::wstring sid = GetTokenUserSid(token);
  EXPECT_EQ(0u, sid.find(L"S-1-5-")) << sid;
  EXPECT_EQ(GetCurrentSessionUserSid(), sid);

  EXPECT_EQ(L"", GetTokenUserSid(ProcessHandle(nullptr)));
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE, &raw));
  EXPECT_EQ(L"", GetTokenUserSid(ProcessHandle(raw)));
}

TEST(CreateProcessWithIntegrity, QuotesTheProgramOnce) {
  EXPECT_EQ(L"\"C:\\a b\\p.exe\" x \"y\"",
            detail::QuotedCommandLine(L"\"C:\\a b\\p.exe\"", L"x \"y\""));
  EXPECT_EQ(L"\"p.exe\" ", detail::QuotedCommandLine(L"p.exe", L""));
  EXPECT_EQ(L"", detail::QuotedCommandLine(L"\"C:\\p.exe\" /x \"y", L""));
}

// The child reports its command line and working directory.
void CheckLineAndDirectory() {
  const std::wstring here = CurrentDirectory();
  ASSERT_TRUE(::CreateDirectoryW(L"work", nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  struct {
    std::wstring program;
    std::wstring directory;
    std::wstring expectedDirectory;
  } cases[] = {
      {HelperPath(), here + L"\\work", here + L"\\work"},
      {L"\"" + HelperPath() + L"\"", L"", here},
  };
  for (const auto& c : cases) {
    const std::wstring report = here + L"\\report.txt";
    ::DeleteFileW(report.c_str());
    ASSERT_TRUE(CreateProcessWithIntegrity(
        c.program, IntegrityMedium, L"report \"" + report + L"\" x  y", true, true, c.directory))
        << c.program;
    const std::vector<std::wstring> lines = ReadReport(report);
    ASSERT_EQ(3u, lines.size()) << c.program;
    EXPECT_EQ(L"\"" + HelperPath() + L"\" report \"" + report + L"\" x  y", lines[0]);
    EXPECT_EQ(c.expectedDirectory, lines[1]);
  }
}

// A NUL in the program, the arguments or the directory would have the
// system start the program with another line, or in another directory.
void CheckNulsRefused() {
  const std::wstring here = CurrentDirectory();
  const std::wstring marker = here + L"\\started";
  const std::wstring nul(1, L'\0');
  const std::wstring touch = L"touch \"" + marker + L"\"";
  const struct {
    const char* name;
    std::wstring program, arguments, directory;
  } cases[] = {
      {"program", HelperPath() + nul + L"-not-this.exe", touch, L""},
      {"arguments", HelperPath(), touch + nul + L" x", L""},
      {"directory", HelperPath(), touch, here + nul + L"\\x"},
  };
  for (const auto& c : cases) {
    ::DeleteFileW(marker.c_str());
    ::SetLastError(0);
    EXPECT_FALSE(CreateProcessWithIntegrity(c.program, IntegrityMedium, c.arguments, true, true,
                                            c.directory))
        << c.name;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ::GetLastError()) << c.name;
    EXPECT_FALSE(Tools::FileTools::PathExists(marker)) << c.name;
  }
}

TEST(CreateProcessWithIntegrity, RefusesANulInAnyPart) {
  if (!CanStartAtIntegrity()) GTEST_SKIP() << "no token to start a program under";
  CheckNulsRefused();
}

TEST(CreateProcessWithIntegrity, PassesTheLineAndUsesTheDirectory) {
  if (!CanStartAtIntegrity()) GTEST_SKIP() << "no token to start a program under";
  CheckLineAndDirectory();
}

// Run by the next test in a copy that Wine tells it runs on XP.
TEST(CreateProcessWithIntegrity, DISABLED_BeforeVista) {
  ASSERT_FALSE(IsVistaOrLater());
  CheckLineAndDirectory();
  CheckNulsRefused();
  if (!::testing::Test::HasFailure()) {
    HANDLE done = ::CreateFileW(L"xp-done", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ::CloseHandle(done);
  }
}

TEST(CreateProcessWithIntegrity, StartsAPlainChildBeforeVista) {
  if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
    GTEST_SKIP() << "the XP copy needs Wine's per-program version";
  const std::wstring here = CurrentDirectory();
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  ASSERT_TRUE(::CopyFileW(self, (here + L"\\processes_xp.exe").c_str(), FALSE));
  ASSERT_TRUE(::CopyFileW(HelperPath().c_str(), (here + L"\\" + HelperName).c_str(), FALSE));

  const wchar_t keyPath[] = L"Software\\Wine\\AppDefaults\\processes_xp.exe";
  HKEY rawKey = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0,
                                             KEY_SET_VALUE, nullptr, &rawKey, &disposition));
  ASSERT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
  const wchar_t version[] = L"winxp";
  ::RegSetValueExW(rawKey, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                   sizeof(version));
  ::RegCloseKey(rawKey);

  std::wstring line = L"\"" + here +
                      L"\\processes_xp.exe\" --gtest_also_run_disabled_tests "
                      L"--gtest_filter=CreateProcessWithIntegrity.DISABLED_BeforeVista";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  const BOOL started = ::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &info);
  DWORD code = 1;
  if (started) {
    ProcessHandle thread(info.hThread);
    ProcessHandle child(info.hProcess);
    ::WaitForSingleObject(child.Get(), INFINITE);
    ::GetExitCodeProcess(child.Get(), &code);
  }
  ::RegDeleteKeyW(HKEY_CURRENT_USER, keyPath);
  ASSERT_TRUE(started);
  EXPECT_EQ(0u, code);
  EXPECT_TRUE(Tools::FileTools::PathExists(here + L"\\xp-done"));
}

TEST(CreateProcessWithIntegrity, LabelsTheChildWithTheLevel) {
  if (!IsVistaOrLater()) GTEST_SKIP() << "no integrity levels before Vista";
  if (!CanStartAtIntegrity()) GTEST_SKIP() << "no token to start a program under";
  const std::wstring report = CurrentDirectory() + L"\\report.txt";
  struct {
    IntegrityLevel level;
    const wchar_t* rid;
  } cases[] = {{IntegrityLow, L"1000"}, {IntegrityMedium, L"2000"}};
  for (const auto& c : cases) {
    ::DeleteFileW(report.c_str());
    ASSERT_TRUE(CreateProcessWithIntegrity(HelperPath(), c.level, L"report \"" + report + L"\"",
                                           true, true, L""));
    const std::vector<std::wstring> lines = ReadReport(report);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(c.rid, lines[2]);
  }
}

TEST(CreateProcessWithIntegrity, FailsForAMissingOrBrokenProgram) {
  const std::wstring here = CurrentDirectory();
  EXPECT_FALSE(
      CreateProcessWithIntegrity(here + L"\\missing.exe", IntegrityMedium, L"", true, true, L""));
  // A quote inside would end the quoted path early.
  EXPECT_FALSE(CreateProcessWithIntegrity(HelperPath() + L"\" touch \"" + here + L"\\made",
                                          IntegrityMedium, L"", true, true, L""));
  EXPECT_FALSE(Tools::FileTools::PathExists(here + L"\\made"));
}

TEST(RunElevated, WaitsForTheProgramWhenAsked) {
  const std::wstring made = CurrentDirectory() + L"\\made";
  RunElevated(HelperPath(), L"touch \"" + made + L"\"", true);
  // Under Wine "runas" starts the program like "open".
  EXPECT_TRUE(Tools::FileTools::PathExists(made));
}

TEST(FindProcessesByName, FindsAndEndsAStartedChild) {
  const std::wstring eventName = L"processes_tests_" + std::to_wstring(::GetCurrentProcessId());
  HANDLE rawEvent = ::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_TRUE(rawEvent);
  ProcessHandle event(rawEvent);

  std::wstring line = L"\"" + HelperPath() + L"\" wait " + eventName;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
  ProcessHandle thread(info.hThread);
  ProcessHandle child(info.hProcess);

  std::vector<unsigned long> ids(3, 0);
  FindProcessesByName(L"PROCESSES_HELPER.EXE", L"processes_helper.exe", ids);
  EXPECT_EQ(1, std::count(ids.begin(), ids.end(), info.dwProcessId));

  TerminateProcessById(0);
  TerminateProcessById(info.dwProcessId);
  const bool ended = ::WaitForSingleObject(child.Get(), 30000) == WAIT_OBJECT_0;
  ::SetEvent(event.Get());  // lets the child go should it still run
  ASSERT_TRUE(ended);
  DWORD code = 1;
  ::GetExitCodeProcess(child.Get(), &code);
  EXPECT_EQ(0u, code);

  FindProcessesByName(L"no such program.exe", L"nor this one.exe", ids);
  EXPECT_TRUE(ids.empty());
}

}  // namespace
