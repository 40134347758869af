#pragma once
// The special-folder exports: the folder of the user the installer runs as
// or, when "FORSED_UPDATE" holds "Yes", of the console session's user.

#include "installer/WiseParams.h"

#include <windows.h>

// The system calls the folder look-up makes, replaceable in tests.
struct FolderCalls {
  DWORD (*consoleSessionId)();
  BOOL (*queryUserToken)(ULONG session, HANDLE* token);
  HRESULT (*folderPath)(int csidl, HANDLE token, wchar_t* path);
};

const FolderCalls& SystemFolderCalls();

// 1 when the path was stored in the variable the parameter names, else 0.
int StoreSpecialFolder(WiseParams* params, int csidl,
                       const FolderCalls& calls = SystemFolderCalls());
