#pragma once
// Under Wine only: a drive letter of the test prefix mapped onto a folder of
// the test's scratch folder, and symbolic links made there, which Wine shows
// as reparse points. Both go through Wine's own means (its mount manager and
// its running of host programs); elsewhere nothing is made.

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

namespace detail {

// Wine's mount manager request that defines or, without a mount point,
// removes a drive letter.
const DWORD DefineUnixDrive =
    CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

struct UnixDrive {
  ULONG size;
  ULONG type;
  ULONG fsType;
  DWORD serial;
  ULONGLONG unixDevice;
  WCHAR letter;
  USHORT mountPointOffset;
  USHORT deviceOffset;
  USHORT labelOffset;
};

inline bool DefineDrive(wchar_t letter, const std::string& unixFolder, UINT type) {
  std::vector<char> request(sizeof(UnixDrive) + unixFolder.size() + 1, '\0');
  UnixDrive* drive = reinterpret_cast<UnixDrive*>(&request[0]);
  drive->size = static_cast<ULONG>(request.size());
  drive->type = type;
  drive->letter =
      static_cast<WCHAR>(letter >= L'A' && letter <= L'Z' ? letter - L'A' + L'a' : letter);
  if (!unixFolder.empty()) {
    drive->mountPointOffset = sizeof(UnixDrive);
    std::memcpy(&request[sizeof(UnixDrive)], unixFolder.c_str(), unixFolder.size());
  }
  HANDLE manager =
      ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (manager == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  const BOOL done =
      ::DeviceIoControl(manager, DefineUnixDrive, &request[0], static_cast<DWORD>(request.size()),
                        nullptr, 0, &returned, nullptr);
  ::CloseHandle(manager);
  return done != FALSE;
}

// The host's ln, seen through Wine's namespace of host paths.
const wchar_t HostLn[] = L"\\\\?\\unix\\bin\\ln";

}  // namespace detail

inline bool UnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The host path of a Windows path (its last part need not exist); empty
// when not under Wine.
inline std::string UnixPathOf(const std::wstring& path) {
  typedef char*(CDECL * Query)(LPCWSTR);
  const Query query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!query) return std::string();
  char* found = query(path.c_str());
  if (!found) return std::string();
  const std::string unixPath(found);
  ::HeapFree(::GetProcessHeap(), 0, found);
  return unixPath;
}

// The letter stands for the folder (full path) while the object lives. The
// letter is the whole prefix's: a program that maps one, or that reads the
// drive list, holds CTest's drive_letters lock (tests/tools/CMakeLists.txt).
class MappedDrive {
 public:
  MappedDrive(wchar_t letter, const std::wstring& folder, UINT type = DRIVE_FIXED)
      : letter_(letter) {
    const std::string unixFolder = UnixPathOf(folder);
    mapped_ = !unixFolder.empty() && detail::DefineDrive(letter, unixFolder, type);
  }
  ~MappedDrive() {
    if (mapped_) detail::DefineDrive(letter_, std::string(), DRIVE_NO_ROOT_DIR);
  }
  MappedDrive(const MappedDrive&) = delete;
  MappedDrive& operator=(const MappedDrive&) = delete;

  bool Mapped() const { return mapped_; }
  // "X:"
  std::wstring Drive() const { return std::wstring(1, letter_) + L':'; }

 private:
  wchar_t letter_;
  bool mapped_ = false;
};

// Whether MakeSymbolicLink can work here: under Wine, with the host's ln.
inline bool CanMakeSymbolicLinks() {
  return UnderWine() && ::GetFileAttributesW(detail::HostLn) != INVALID_FILE_ATTRIBUTES;
}

// Makes link (a full path) a symbolic link to target with the host's ln,
// and waits on the folder's change notification until it shows.
inline bool MakeSymbolicLink(const std::wstring& link, const std::wstring& target) {
  const std::string unixLink = UnixPathOf(link);
  const std::string unixTarget = UnixPathOf(target);
  if (unixLink.empty() || unixTarget.empty()) return false;
  const std::wstring folder = link.substr(0, link.find_last_of(L'\\'));
  HANDLE change = ::FindFirstChangeNotificationW(
      folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_FILE_NAME);
  if (change == INVALID_HANDLE_VALUE) return false;
  const std::string narrow = "ln -s \"" + unixTarget + "\" \"" + unixLink + "\"";
  std::wstring command(narrow.begin(), narrow.end());
  STARTUPINFOW startup;
  ::ZeroMemory(&startup, sizeof(startup));
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process;
  ::ZeroMemory(&process, sizeof(process));
  bool made = false;
  if (::CreateProcessW(detail::HostLn, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
    // For a host program Wine hands back no process handle and stale values
    // in the rest of the record: its thread "handle" may name a handle of
    // ours, this change notification among them. So nothing is closed.
    while (!(made = ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)) {
      if (::WaitForSingleObject(change, 10000) != WAIT_OBJECT_0 ||
          !::FindNextChangeNotification(change))
        break;
    }
  }
  ::FindCloseChangeNotification(change);
  return made;
}

}  // namespace TestSupport
