#include "tools/Processes.h"

#include "tools/OsVersion.h"
#include "tools/Paths.h"
#include "tools/StringTools.h"

#include <windows.h>
#include <sddl.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <winsafer.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace Tools {
namespace SystemTools {

namespace {

struct SidDeleter {
  void operator()(void* sid) const { ::FreeSid(sid); }
};
typedef std::unique_ptr<void, SidDeleter> SidHolder;

struct SaferLevelDeleter {
  void operator()(SAFER_LEVEL_HANDLE level) const { ::SaferCloseLevel(level); }
};
typedef std::unique_ptr<std::remove_pointer<SAFER_LEVEL_HANDLE>::type, SaferLevelDeleter>
    SaferLevelHolder;

struct LocalDeleter {
  void operator()(wchar_t* text) const { ::LocalFree(text); }
};

const DWORD IntegrityAttributes = 0x40;
const TOKEN_INFORMATION_CLASS IntegrityLevelClass = static_cast<TOKEN_INFORMATION_CLASS>(25);

// A normal-user token computed from the caller's own; empty when Safer
// cannot make one.
ProcessHandle MakeNormalUserToken() {
  SAFER_LEVEL_HANDLE level = nullptr;
  ::SaferCreateLevel(SAFER_SCOPEID_USER, SAFER_LEVELID_NORMALUSER, SAFER_LEVEL_OPEN, &level,
                     nullptr);
  SaferLevelHolder levelHolder(level);
  HANDLE token = nullptr;
  if (level) ::SaferComputeTokenFromLevel(level, nullptr, &token, 0, nullptr);
  return ProcessHandle(token);
}

bool SetIntegrityLabel(const ProcessHandle& token, IntegrityLevel level) {
  SID_IDENTIFIER_AUTHORITY authority = {{0, 0, 0, 0, 0, 16}};
  PSID raw = nullptr;
  if (!::AllocateAndInitializeSid(&authority, 1, IntegrityLevelRid(level), 0, 0, 0, 0, 0, 0, 0,
                                  &raw))
    return false;
  SidHolder sid(raw);
  if (!::IsValidSid(raw)) return false;
  TOKEN_MANDATORY_LABEL label = {};
  label.Label.Attributes = IntegrityAttributes;
  label.Label.Sid = raw;
  return ::SetTokenInformation(token.Get(), IntegrityLevelClass, &label,
                               sizeof(label) + ::GetLengthSid(raw)) != FALSE;
}

}  // namespace

unsigned long IntegrityLevelRid(IntegrityLevel level) {
  switch (level) {
    case IntegrityMedium:
      return 0x2000;
    case IntegrityHigh:
      return 0x3000;
    default:
      return 0x1000;
  }
}

std::wstring GetTokenUserSid(const ProcessHandle& token) {
  HANDLE raw = token.IsValid() ? token.Get() : nullptr;
  DWORD length = 0;
  if (!::GetTokenInformation(raw, TokenUser, nullptr, 0, &length) &&
      ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return std::wstring();
  std::vector<BYTE> buffer(length ? length : 1);
  if (!::GetTokenInformation(raw, TokenUser, buffer.data(), length, &length)) return std::wstring();
  PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  std::wstring result;
  LPWSTR text = nullptr;
  if (::IsValidSid(sid) && ::ConvertSidToStringSidW(sid, &text)) {
    std::unique_ptr<wchar_t, LocalDeleter> owned(text);
    result = text;
  }
  return result;
}

void RunElevated(const std::wstring& program, const std::wstring& parameters, bool wait) {
  if (FileTools::RejectEmbeddedNul(program) || FileTools::RejectEmbeddedNul(parameters)) return;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_HIDE;
  if (!::ShellExecuteExW(&info)) return;
  ProcessHandle process(info.hProcess);
  if (wait && process.IsValid()) ::WaitForSingleObject(process.Get(), INFINITE);
}

bool CreateProcessWithIntegrity(const std::wstring& program, IntegrityLevel level,
                                const std::wstring& arguments, bool wait, bool hide,
                                const std::wstring& workingDirectory) {
  if (FileTools::RejectEmbeddedNul(program) || FileTools::RejectEmbeddedNul(arguments) ||
      FileTools::RejectEmbeddedNul(workingDirectory))
    return false;
  std::wstring path = program;
  StringTools::Trim(path, L'"');
  const std::wstring line = detail::QuotedCommandLine(program, arguments);
  if (line.empty()) return false;

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  if (hide) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
  }
  PROCESS_INFORMATION process = {};
  const wchar_t* directory = workingDirectory.empty() ? nullptr : workingDirectory.c_str();

  std::vector<wchar_t> commandLine(line.begin(), line.end());
  commandLine.push_back(L'\0');

  BOOL created = FALSE;
  if (IsVistaOrLater()) {
    ProcessHandle token = MakeNormalUserToken();
    if (!SetIntegrityLabel(token, level)) return false;
    created = ::CreateProcessAsUserW(token.Get(), path.c_str(), commandLine.data(), nullptr,
                                     nullptr, FALSE, 0, nullptr, directory, &startup, &process);
  } else {
    created = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               directory, &startup, &process);
  }
  if (!created) return false;
  ProcessHandle thread(process.hThread);
  ProcessHandle child(process.hProcess);
  if (wait) ::WaitForSingleObject(child.Get(), INFINITE);
  return true;
}

namespace detail {
std::wstring QuotedCommandLine(const std::wstring& program, const std::wstring& arguments) {
  std::wstring path = program;
  StringTools::Trim(path, L'"');
  // Quoting cannot hold a path with a quote inside.
  if (path.find(L'"') != std::wstring::npos) return std::wstring();
  return L"\"" + path + L"\" " + arguments;
}

bool ExeNameMatches(const std::wstring& exeFile, const std::wstring& first,
                    const std::wstring& second) {
  const std::wstring::size_type slash = exeFile.rfind(L'\\');
  const std::wstring name = slash == std::wstring::npos ? exeFile : exeFile.substr(slash + 1);
  return StringTools::CompareNoCase(name, first) == 0 ||
         StringTools::CompareNoCase(name, second) == 0;
}
}  // namespace detail

void FindProcessesByName(const std::wstring& first, const std::wstring& second,
                         std::vector<unsigned long>& ids) {
  ids.clear();
  if (FileTools::RejectEmbeddedNul(first) || FileTools::RejectEmbeddedNul(second)) return;
  FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    entry.szExeFile[MAX_PATH - 1] = L'\0';
    if (detail::ExeNameMatches(entry.szExeFile, first, second)) ids.push_back(entry.th32ProcessID);
  }
}

void TerminateProcessById(unsigned long id) {
  if (id == 0) return;
  ProcessHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id));
  if (process.IsValid()) ::TerminateProcess(process.Get(), 0);
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine) {
  std::vector<std::wstring> result;
  if (FileTools::RejectEmbeddedNul(commandLine)) return result;
  std::wstring::size_type i = commandLine.find_first_not_of(L' ');
  if (i == std::wstring::npos) return result;
  std::wstring current;
  bool quoted = false;
  std::wstring::size_type backslashes = 0;
  for (; i < commandLine.size(); ++i) {
    const wchar_t c = commandLine[i];
    if (c == L'"') {
      current.append(backslashes / 2, L'\\');
      if (backslashes % 2)
        current += L'"';
      else
        quoted = !quoted;
      backslashes = 0;
    } else if (c == L'\\') {
      ++backslashes;
    } else {
      current.append(backslashes, L'\\');
      backslashes = 0;
      if (c == L' ' && !quoted) {
        result.push_back(current);
        current.clear();
        while (i + 1 < commandLine.size() && commandLine[i + 1] == L' ') ++i;
      } else {
        current += c;
      }
    }
  }
  current.append(backslashes, L'\\');
  if (!current.empty() || quoted) result.push_back(current);
  return result;
}

}  // namespace SystemTools
}  // namespace Tools
