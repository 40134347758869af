#pragma once
// The installer's parameter block and its variables. The block belongs to
// the installer; it is read and changed in place without a lock, on the
// installer's thread. Names are stored wrapped in percent signs and looked
// up case-sensitively.

#include <cstddef>
#include <cstdint>
#include <string>

// Layout fixed by the installer: 32-bit fields at these byte offsets.
struct WiseParams {
  std::uint32_t unused0;
  std::uint32_t unused4;
  std::uint32_t maxVariables;   // 8: entries each table holds
  std::uint32_t nameWidth;      // 12: bytes per name entry
  std::uint32_t valueWidth;     // 16: bytes per value entry
  std::uint32_t variableCount;  // 20
  char* names;                  // 24
  char* values;                 // 28
  std::uint32_t unused32;
  std::uint32_t unused36;
  const char* parameter;  // 40: names the variable that receives a result
};

#ifndef _WIN64
static_assert(offsetof(WiseParams, maxVariables) == 8, "installer layout");
static_assert(offsetof(WiseParams, variableCount) == 20, "installer layout");
static_assert(offsetof(WiseParams, names) == 24, "installer layout");
static_assert(offsetof(WiseParams, values) == 28, "installer layout");
static_assert(offsetof(WiseParams, parameter) == 40, "installer layout");
#endif

// Longest name: the key "%name%" and its NUL fit 32 bytes.
const std::size_t MaxWiseNameLength = 29;
// Longest value the library reads.
const std::size_t MaxWiseValueLength = 255;

// Copies the variable's value into value, or makes it empty when the
// variable is absent. False when the block is unusable, the name is too
// long or the stored value is longer than the library reads.
bool GetWiseVariable(std::string& value, const WiseParams* params, const char* name);

// Overwrites the variable, or appends it when absent. False, with nothing
// stored, when the block is unusable, the name or value does not fit its
// entry, or the tables are full.
bool SetWiseVariable(const std::string& value, WiseParams* params, const char* name);

// The variable named by the block's parameter.
bool SetWiseResult(const std::string& value, WiseParams* params);
