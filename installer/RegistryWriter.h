#pragma once
// Writes string values under HKEY_LOCAL_MACHINE. Keys are never created.

#include <string>

// Sets one REG_SZ value of an existing key; false when the key cannot be
// opened for writing or the value cannot be set.
bool WriteRegistryString(const std::wstring& data, const std::wstring& keyPath,
                         const std::wstring& valueName);

// The "sid" value of the product's key; false at once for an empty SID.
bool WriteSidToRegistry(const std::wstring& sid);
