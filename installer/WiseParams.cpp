#include "installer/WiseParams.h"

#include <windows.h>

#include <cstring>

namespace {

bool IsUsable(const WiseParams* params) {
  return params && params->names && params->values && params->nameWidth > 0 &&
         params->valueWidth > 0;
}

// "%name%", or false when the name is missing or too long.
bool MakeKey(const char* name, char (&key)[32]) {
  if (!name || std::strlen(name) > MaxWiseNameLength) return false;
  ::lstrcpyA(key + 1, name);
  key[0] = '%';
  ::lstrcatA(key, "%");
  return true;
}

// Entry i of a table holds a string only when a NUL lies inside the entry.
const char* Entry(const char* table, std::uint32_t width, std::uint32_t index) {
  const char* entry = table + static_cast<std::size_t>(index) * width;
  return std::memchr(entry, '\0', width) ? entry : nullptr;
}

// Index of the variable, or variableCount when absent.
std::uint32_t Find(const WiseParams* params, const char* key) {
  std::uint32_t i = 0;
  for (; i < params->variableCount; ++i) {
    const char* entry = Entry(params->names, params->nameWidth, i);
    if (entry && ::lstrcmpA(entry, key) == 0) break;
  }
  return i;
}

// The caller has checked that the text and its NUL fit the entry.
void Store(char* entry, const std::string& text) {
  std::memcpy(entry, text.c_str(), text.size() + 1);
}

}  // namespace

bool GetWiseVariable(std::string& value, const WiseParams* params, const char* name) {
  char key[32] = {};
  if (!IsUsable(params) || !MakeKey(name, key)) return false;
  const std::uint32_t i = Find(params, key);
  if (i == params->variableCount) {
    value.clear();
    return true;
  }
  const char* entry = params->values + static_cast<std::size_t>(i) * params->valueWidth;
  const std::size_t width = params->valueWidth;
  const void* end = std::memchr(entry, '\0', width);
  if (!end) return false;
  const std::size_t length = static_cast<const char*>(end) - entry;
  if (length > MaxWiseValueLength) return false;
  value.assign(entry, length);
  return true;
}

bool SetWiseVariable(const std::string& value, WiseParams* params, const char* name) {
  char key[32] = {};
  if (!IsUsable(params) || !MakeKey(name, key)) return false;
  if (value.size() >= params->valueWidth || value.find('\0') != std::string::npos) return false;
  const std::uint32_t i = Find(params, key);
  if (i == params->variableCount) {
    if (params->variableCount >= params->maxVariables) return false;
    if (std::strlen(key) >= params->nameWidth) return false;
    Store(params->names + static_cast<std::size_t>(i) * params->nameWidth, key);
    ++params->variableCount;
  }
  Store(params->values + static_cast<std::size_t>(i) * params->valueWidth, value);
  return true;
}

bool SetWiseResult(const std::string& value, WiseParams* params) {
  return params && SetWiseVariable(value, params, params->parameter);
}
