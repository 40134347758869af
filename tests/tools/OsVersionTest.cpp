#include "tools/OsVersion.h"

#include "tools/HandleTypes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <boost/format.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>

using namespace Tools::SystemTools;

namespace {

OSVERSIONINFOEXW ReportedVersion() {
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info));
  return info;
}

TEST(OsVersion, VersionMatchesExactlyOrAtLeast) {
  struct {
    unsigned long reportedMajor, reportedMinor, major, minor;
    bool orLater, expected;
  } cases[] = {
      {6, 1, 6, 0, true, true},    // Vista or later on 7
      {6, 1, 6, 1, false, true},   // exactly 7
      {6, 2, 6, 1, false, false},  // 8 is not 7
      {6, 2, 6, 1, true, true},
      {6, 0, 5, 1, true, true},
      {5, 1, 6, 0, true, false},
      {6, 0, 6, 1, true, false},
      {7, 0, 6, 5, true, true},  // a higher major wins over a lower minor
      {6, 3, 6, 1, false, false},
      {0xFFFFFFFFul, 0, 6, 0, true, true},  // compared unsigned
      {5, 0xFFFFFFFFul, 5, 1, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected,
              detail::VersionMatches(c.reportedMajor, c.reportedMinor, c.major, c.minor, c.orLater))
        << c.reportedMajor << "." << c.reportedMinor << " against " << c.major << "." << c.minor
        << (c.orLater ? " or later" : "");
}

TEST(OsVersion, EditionNamesAndTheGapsBetweenThem) {
  struct {
    unsigned long type;
    const wchar_t* name;
  } cases[] = {
      {1, L"Ultimate Edition"},
      {4, L"Enterprise Edition"},
      {10, L"Enterprise Edition"},
      {12, L"Datacenter Edition (core installation)"},
      {15, L"Enterprise Edition for Itanium-based Systems"},
      {18, L"Cluster Server Edition"},
      {25, L"Small Business Server Premium Edition"},
      {0, L""},
      {5, L""},
      {16, L""},
      {19, L""},
      {24, L""},
      {26, L""},
      {0xFFFFFFFFul, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.name, detail::EditionName(c.type)) << c.type;
}

TEST(OsVersion, VersionTextWithEditionAndSuffix) {
  const unsigned long ultimate = 1, unnamed = 5, none = 0;
  struct {
    unsigned long major, minor, build;
    const unsigned long* type;
    bool compatibility;
    const wchar_t* expected;
  } cases[] = {
      {6, 1, 7601, &ultimate, false, L"6.1.7601 Ultimate Edition"},
      {5, 1, 2600, nullptr, false, L"5.1.2600"},
      {6, 0, 6002, &unnamed, false, L"6.0.6002 "},
      {6, 0, 6002, &none, true, L"6.0.6002  (Compatibility mode)"},
      {5, 1, 2600, nullptr, true, L"5.1.2600 (Compatibility mode)"},
      {10, 0, 4294967295ul, nullptr, false, L"10.0.4294967295"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected,
              detail::FormatOSVersion(c.major, c.minor, c.build, c.type, c.compatibility));
}

// The system the tests run on, asked independently of the probes.
TEST(OsVersion, ProbesAgreeWithTheRunningSystem) {
  const OSVERSIONINFOEXW info = ReportedVersion();
  const unsigned long major = info.dwMajorVersion, minor = info.dwMinorVersion;
  ASSERT_GE(major, 5u);

  EXPECT_TRUE(IsOSVersion(major, minor, false));
  EXPECT_TRUE(IsOSVersion(major, minor, true));
  EXPECT_FALSE(IsOSVersion(major, minor + 1, false));
  EXPECT_FALSE(IsOSVersion(major, minor + 1, true));
  EXPECT_TRUE(IsOSVersion(major - 1, 99, true));
  EXPECT_EQ(major >= 6, IsVistaOrLater());
  EXPECT_EQ(major == 6 && minor == 1, IsWindows7());

  // No compatibility mode here: the real version is the reported one.
  EXPECT_TRUE(IsRealOSVersionAtLeast(major, minor));
  EXPECT_FALSE(IsRealOSVersionAtLeast(major, minor + 1));
  EXPECT_FALSE(IsRealOSVersionAtLeast(major + 1, 0));
  EXPECT_EQ(IsVistaOrLater(), IsRealVistaOrLater());
  EXPECT_EQ(IsOSVersion(6, 1, true), IsRealWindows7OrLater());
  EXPECT_FALSE(IsCompatibilityMode());

  std::wstring expected =
      boost::str(boost::wformat(L"%1%.%2%.%3%") % major % minor % info.dwBuildNumber);
  // The edition the system itself names, not the probe's.
  typedef BOOL(WINAPI * ProductInfo)(DWORD, DWORD, DWORD, DWORD, PDWORD);
  const ProductInfo productInfo = reinterpret_cast<ProductInfo>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetProductInfo")));
  DWORD systemType = 0;
  const bool systemTyped = productInfo && productInfo(major, minor, info.wServicePackMajor,
                                                      info.wServicePackMinor, &systemType);
  unsigned long type = 0;
  EXPECT_EQ(systemTyped, GetProductType(type));
  if (systemTyped) {
    EXPECT_EQ(systemType, type);
  }
  if (major >= 6 && systemTyped) expected += L" " + detail::EditionName(systemType);
  EXPECT_EQ(expected, GetOSVersionString());

  EXPECT_EQ(
      boost::str(boost::wformat(L"%1%.%2%") % info.wServicePackMajor % info.wServicePackMinor),
      GetServicePackVersion());
}

TEST(OsVersion, Wow64OnlyWhereTheSystemSaysSo) {
  typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
  const auto isWow64Process = reinterpret_cast<IsWow64ProcessFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "IsWow64Process")));
  BOOL wow64 = FALSE;
  const bool expected = isWow64Process && isWow64Process(::GetCurrentProcess(), &wow64) && wow64;
  EXPECT_EQ(expected, IsWow64());
}

// A thread that owns a window is a GUI thread. (Wine counts every thread
// as one, so the opposite case is checked on 5.0 below.)
TEST(OsVersion, ThreadWithAWindowIsGui) {
  bool gui = false;
  std::thread([&] {
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                          nullptr, nullptr);
    gui = IsCurrentThreadGui();
    if (window) ::DestroyWindow(window);
  }).join();
  EXPECT_TRUE(gui);
}

// The probes of a copy of this program that Wine tells another version:
// written by the disabled test below, run only in that copy.
const char reportEnv[] = "OSVERSION_TEST_REPORT";

TEST(OsVersionChild, DISABLED_Report) {
  const char* path = std::getenv(reportEnv);
  ASSERT_NE(nullptr, path);
  FILE* out = std::fopen(path, "w");
  ASSERT_NE(nullptr, out);
  unsigned long type = 0;
  const bool typed = GetProductType(type);
  bool freshThreadGui = true;
  std::thread([&] { freshThreadGui = IsCurrentThreadGui(); }).join();
  std::fprintf(out, "vista=%d\nwin7=%d\nwin7orlater=%d\nrealvista=%d\nreal7=%d\ncompat=%d\n",
               IsVistaOrLater(), IsWindows7(), IsOSVersion(6, 1, true), IsRealVistaOrLater(),
               IsRealWindows7OrLater(), IsCompatibilityMode());
  std::fprintf(out, "version=%ls\nsp=%ls\ntype=%lu\ntyped=%d\nfreshgui=%d\n",
               GetOSVersionString().c_str(), GetServicePackVersion().c_str(), type, typed,
               freshThreadGui);
  std::fclose(out);
}

std::map<std::string, std::string> RunAs(const std::string& wineVersion) {
  std::map<std::string, std::string> report;
  const std::string exe = "osversion_" + wineVersion + ".exe";
  const std::string file = "osversion_" + wineVersion + ".txt";
  const std::string appKey = "Software\\Wine\\AppDefaults\\" + exe;

  char self[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (!::CopyFileA(self, exe.c_str(), FALSE)) return report;
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, appKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
    {
      const Tools::RegKeyHandle app(key);
      ::RegSetValueExA(app.Get(), "Version", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(wineVersion.c_str()),
                       static_cast<DWORD>(wineVersion.size() + 1));
    }

    ::DeleteFileA(file.c_str());
    ::SetEnvironmentVariableA(reportEnv, file.c_str());
    std::string command = exe + " --gtest_filter=OsVersionChild.* --gtest_also_run_disabled_tests";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process)) {
      const Tools::ProcessHandle child(process.hProcess);
      const Tools::ProcessHandle thread(process.hThread);
      if (::WaitForSingleObject(child.Get(), 60000) != WAIT_OBJECT_0) {
        ::TerminateProcess(child.Get(), 1);
        ::WaitForSingleObject(child.Get(), 10000);
      }
    }
    ::SetEnvironmentVariableA(reportEnv, nullptr);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, appKey.c_str());
  }

  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string::size_type equals = line.find('=');
    if (equals != std::string::npos) report[line.substr(0, equals)] = line.substr(equals + 1);
  }
  in.close();
  ::DeleteFileA(file.c_str());
  ::DeleteFileA(exe.c_str());
  return report;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Versions Wine can pretend to be: the branches on 5.1 and 6.0 each way,
// 7 exactly and after it.
TEST(OsVersion, ProbesUnderOtherReportedVersions) {
  struct {
    const char* wine;
    const char* vista;
    const char* win7;
    const char* win7OrLater;
    const char* number;  // before the edition
    bool edition;
    const char* servicePack;
    const char* freshThreadGui;  // "" when Wine's answer is all we get
  } cases[] = {
      {"win2k", "0", "0", "0", "5.0.2195", false, "4.0", "0"},
      {"winxp", "0", "0", "0", "5.1.2600", false, "3.0", ""},
      {"win7", "1", "1", "1", "6.1.7601", true, "1.0", ""},
      {"win8", "1", "0", "1", "6.2.9200", true, "0.0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wine);
    std::map<std::string, std::string> report = RunAs(c.wine);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(c.vista, report["vista"]);
    EXPECT_EQ(c.vista, report["realvista"]);
    EXPECT_EQ(c.win7, report["win7"]);
    EXPECT_EQ(c.win7OrLater, report["win7orlater"]);
    EXPECT_EQ(c.win7OrLater, report["real7"]);
    EXPECT_EQ("0", report["compat"]);
    std::string version = c.number;
    if (c.edition) {
      ASSERT_EQ("1", report["typed"]);
      version += " " + Narrow(detail::EditionName(std::stoul(report["type"])));
    }
    EXPECT_EQ(version, report["version"]);
    EXPECT_EQ(c.servicePack, report["sp"]);
    if (*c.freshThreadGui) {
      EXPECT_EQ(c.freshThreadGui, report["freshgui"]);
    }
  }
}

}  // namespace
