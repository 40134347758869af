#pragma once
// Plays the installation system: loads Ardentwick.dll by its file name,
// calls exports by name, and lays out the installer's parameter block with
// guard bytes behind both tables to catch overruns.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "installer/WiseParams.h"

class InstallerHost {
 public:
  InstallerHost() : module_(::LoadLibraryA("Ardentwick.dll")) {
    if (!module_) throw std::runtime_error("Ardentwick.dll did not load");
  }
  ~InstallerHost() { ::FreeLibrary(module_); }
  InstallerHost(const InstallerHost&) = delete;
  InstallerHost& operator=(const InstallerHost&) = delete;

  template <class Function>
  Function* Export(const char* name) const {
    FARPROC address = ::GetProcAddress(module_, name);
    if (!address) throw std::runtime_error(std::string("no export ") + name);
    // Through void*: FARPROC's own type says nothing of the real signature.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(address));
  }

  // The exports' signatures.
  typedef int __stdcall BlockExport(WiseParams*);
  typedef int __stdcall WindowExport(HWND);
  typedef int __stdcall TextExport(HWND, const char*);
  typedef int __stdcall PlainExport();
  typedef int __stdcall DownloadExport(const char*, const char*);

  int CallBlock(const char* name, WiseParams* params) const {
    return Export<BlockExport>(name)(params);
  }

 private:
  HMODULE module_;
};

// A parameter block with its two tables. Entries hold raw names: tests
// store "%NAME%" themselves where a variable should be found.
class WiseBlock {
 public:
  static const std::uint8_t Guard = 0xA5;
  static const std::size_t GuardSize = 64;

  WiseBlock(std::uint32_t capacity = 8, std::uint32_t nameWidth = 64,
            std::uint32_t valueWidth = 512)
      : names_(capacity * nameWidth + GuardSize, Guard),
        values_(capacity * valueWidth + GuardSize, Guard) {
    std::memset(names_.data(), 0, capacity * nameWidth);
    std::memset(values_.data(), 0, capacity * valueWidth);
    params_ = WiseParams();
    params_.maxVariables = capacity;
    params_.nameWidth = nameWidth;
    params_.valueWidth = valueWidth;
    params_.names = names_.data();
    params_.values = values_.data();
    params_.parameter = parameter_.c_str();
  }
  WiseBlock(const WiseBlock&) = delete;
  WiseBlock& operator=(const WiseBlock&) = delete;

  // Appends an entry with the raw name given.
  void AddRaw(const std::string& rawName, const std::string& value) {
    const std::uint32_t i = params_.variableCount++;
    std::strcpy(names_.data() + i * params_.nameWidth, rawName.c_str());
    std::strcpy(values_.data() + i * params_.valueWidth, value.c_str());
  }
  void Add(const std::string& name, const std::string& value) { AddRaw("%" + name + "%", value); }

  // The value stored under the raw name, or nullptr when absent.
  const char* Find(const std::string& rawName) const {
    for (std::uint32_t i = 0; i < params_.variableCount; ++i)
      if (rawName == names_.data() + i * params_.nameWidth)
        return values_.data() + i * params_.valueWidth;
    return nullptr;
  }
  std::string Value(const std::string& name) const {
    const char* value = Find("%" + name + "%");
    return value ? value : "<absent>";
  }

  void SetParameter(const std::string& name) {
    parameter_ = name;
    params_.parameter = parameter_.c_str();
  }

  bool GuardsIntact() const {
    return Intact(names_, params_.maxVariables * params_.nameWidth) &&
           Intact(values_, params_.maxVariables * params_.valueWidth);
  }

  WiseParams* Params() { return &params_; }

 private:
  static bool Intact(const std::vector<char>& table, std::size_t used) {
    for (std::size_t i = used; i < table.size(); ++i)
      if (static_cast<std::uint8_t>(table[i]) != Guard) return false;
    return true;
  }

  std::vector<char> names_;
  std::vector<char> values_;
  std::string parameter_ = "RESULT";
  WiseParams params_;
};
