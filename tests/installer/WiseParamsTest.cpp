#include "installer/WiseParams.h"
#include "support/InstallerHost.h"

#include <gtest/gtest.h>

namespace {

TEST(WiseVariables, LookupIsPercentWrappedAndCaseSensitive) {
  WiseBlock block;
  block.Add("FORSED_UPDATE", "Yes");
  block.Add("forsed_update", "lower");
  block.AddRaw("PLAIN", "no percent signs");
  struct {
    const char* name;
    bool ok;
    const char* value;
  } cases[] = {
      {"FORSED_UPDATE", true, "Yes"},
      {"Forsed_Update", true, ""},
      {"PLAIN", true, ""},
      {"ABSENT", true, ""},
      {"A_NAME_OF_EXACTLY_29_CHARS_XX", true, ""},
      {"A_NAME_OF_EXACTLY_30_CHARS_XXX", false, "kept"},
      {nullptr, false, "kept"},
  };
  for (const auto& c : cases) {
    std::string value = "kept";
    EXPECT_EQ(c.ok, GetWiseVariable(value, block.Params(), c.name)) << (c.name ? c.name : "null");
    EXPECT_EQ(c.value, value) << (c.name ? c.name : "null");
  }
  std::string value;
  EXPECT_FALSE(GetWiseVariable(value, nullptr, "FORSED_UPDATE"));
}

TEST(WiseVariables, OverlongStoredValueIsRefused) {
  WiseBlock block(4, 32, 512);
  block.Add("LONG", std::string(256, 'v'));
  block.Add("FITS", std::string(255, 'v'));
  std::string value;
  EXPECT_FALSE(GetWiseVariable(value, block.Params(), "LONG"));
  EXPECT_TRUE(GetWiseVariable(value, block.Params(), "FITS"));
  EXPECT_EQ(255u, value.size());
}

TEST(WiseVariables, UnterminatedEntriesAreNeverReadPast) {
  WiseBlock block(2, 16, 16);
  block.Add("A", "x");
  // Fill the second name and value entries without a NUL.
  WiseParams* params = block.Params();
  params->variableCount = 2;
  std::memset(params->names + 16, 'N', 16);
  std::memset(params->values + 16, 'V', 16);
  std::string value;
  EXPECT_TRUE(GetWiseVariable(value, params, "B"));
  EXPECT_EQ("", value);
  EXPECT_TRUE(block.GuardsIntact());
}

TEST(WiseVariables, SetTable) {
  struct Case {
    const char* what;
    std::uint32_t count;  // variables present before, of capacity 4
    const char* name;
    std::string value;
    bool stored;
    std::uint32_t countAfter;
  };
  const Case cases[] = {
      {"overwrite", 3, "V1", "new", true, 3},
      {"append at count 3 of 4", 3, "NEW", "appended", true, 4},
      {"tables full", 4, "NEW", "lost", false, 4},
      {"value of width - 1", 1, "NEW", std::string(31, 'w'), true, 2},
      {"value of width", 1, "NEW", std::string(32, 'w'), false, 1},
      {"key of width - 1", 1, "NAME_OF_13_CH", "v", true, 2},
      {"key of width", 1, "NAME_OF_14_CHS", "v", false, 1},
      {"null name", 1, nullptr, "v", false, 1},
  };
  for (const auto& c : cases) {
    WiseBlock block(4, 16, 32);
    for (std::uint32_t i = 0; i < c.count; ++i) block.Add("V" + std::to_string(i), "old");
    EXPECT_EQ(c.stored, SetWiseVariable(c.value, block.Params(), c.name)) << c.what;
    EXPECT_EQ(c.countAfter, block.Params()->variableCount) << c.what;
    EXPECT_TRUE(block.GuardsIntact()) << c.what;
    if (c.stored) {
      EXPECT_EQ(c.value, block.Value(c.name)) << c.what;
    } else if (c.name) {
      EXPECT_NE(c.value, block.Value(c.name)) << c.what;
    }
    if (c.count > 1) {
      EXPECT_EQ("old", block.Value("V0")) << c.what;
    }
  }
}

}  // namespace
