#include "tools/StringTools.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace Tools::StringTools;

namespace {

struct WideToNarrowCase {
  const char* what;
  std::wstring input;
  unsigned int codePage;
  bool converts;
  std::string expected;
};

// The ANSI code page of the test run is 1252 (see the locale tests for others).
TEST(StringConversion, WideToMultiByteTable) {
  const WideToNarrowCase cases[] = {
      {"empty", L"", CP_UTF8, true, ""},
      {"stops at embedded NUL", std::wstring(L"abc\0def", 7), CP_UTF8, true, "abc"},
      {"utf-8 of non-ASCII", L"\u00e9\u4e2d", CP_UTF8, true, "\xc3\xa9\xe4\xb8\xad"},
      {"ansi of Latin-1", L"caf\u00e9", CP_ACP, true, "caf\xe9"},
      {"no best fit for full-width backslash", L"a\uff3cb", CP_ACP, false, "unchanged"},
      {"no default character for CJK", L"\u4e2d", CP_ACP, false, "unchanged"},
      {"unknown code page", L"abc", 12345, false, "unchanged"},
  };
  for (const auto& c : cases) {
    std::string output = "unchanged";
    EXPECT_EQ(c.converts, WideToMultiByte(c.input, output, c.codePage)) << c.what;
    EXPECT_EQ(c.expected, output) << c.what;
  }
}

TEST(StringConversion, NarrowToWideAndRoundTrips) {
  std::wstring wide = L"unchanged";
  EXPECT_TRUE(Utf8ToWide("", wide));
  EXPECT_EQ(L"", wide);
  EXPECT_TRUE(Utf8ToWide(std::string("abc\0def", 7), wide));
  EXPECT_EQ(L"abc", wide);
  wide = L"unchanged";
  EXPECT_FALSE(MultiByteToWide("abc", wide, 12345));
  EXPECT_EQ(L"unchanged", wide);

  const std::wstring utf16 = L"\u00e9\u4e2d\U0001F600 path\\x";
  std::string narrow;
  ASSERT_TRUE(WideToUtf8(utf16, narrow));
  ASSERT_TRUE(Utf8ToWide(narrow, wide));
  EXPECT_EQ(utf16, wide);

  const std::wstring latin = L"Gr\u00fc\u00dfe \u20ac";
  ASSERT_TRUE(WideToAnsi(latin, narrow));
  ASSERT_TRUE(AnsiToWide(narrow, wide));
  EXPECT_EQ(latin, wide);
}

TEST(TextHelpers, CaseAndTrimming) {
  std::wstring text = L"MiXeD 1.";
  ToLower(text);
  EXPECT_EQ(L"mixed 1.", text);
  ToUpper(text);
  EXPECT_EQ(L"MIXED 1.", text);

  struct {
    std::wstring in;
    std::wstring left, right, both;
  } trims[] = {
      {L"xxaxbxx", L"axbxx", L"xxaxb", L"axb"},
      {L"xxxx", L"", L"", L""},
      {L"abc", L"abc", L"abc", L"abc"},
      {L"", L"", L"", L""},
  };
  for (const auto& t : trims) {
    std::wstring left = t.in, right = t.in, both = t.in;
    EXPECT_EQ(t.left, TrimLeft(left, L'x'));
    TrimRight(right, L'x');
    EXPECT_EQ(t.right, right);
    Trim(both, L'x');
    EXPECT_EQ(t.both, both);
  }

  std::wstring spaced = L" \t a b \r\n";
  TrimLeftSpace(spaced);
  EXPECT_EQ(L"a b \r\n", spaced);
  TrimRightSpace(spaced);
  EXPECT_EQ(L"a b", spaced);
  std::wstring blank = L" \t ";
  TrimSpace(blank);
  EXPECT_EQ(L"", blank);
}

TEST(TextHelpers, ReplaceTable) {
  struct {
    std::wstring text, search, replacement;
    bool caseSensitive;
    std::wstring expected;
  } cases[] = {
      {L"aXbxc", L"x", L"--", true, L"aXb--c"}, {L"aXbxc", L"x", L"--", false, L"a--b--c"},
      {L"aa", L"a", L"aa", true, L"aaaa"},      {L"aaa", L"aa", L"b", true, L"ba"},
      {L"abc", L"", L"z", true, L"abc"},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text;
    ReplaceAll(text, c.search, c.replacement, c.caseSensitive);
    EXPECT_EQ(c.expected, text) << c.text << " / " << c.search;
  }

  struct {
    std::wstring text, replacement, expected;
  } files[] = {
      {L"a:b/c", L"_", L"a_b_c"}, {L"a:b/c", L"", L"abc"},
      {L"a:b", L"<-", L"a<--b"},  // later passes see what earlier ones inserted
      {L"a:b", L"/", L"a/b"},     // the slash pass has already run
      {L"\\/:*?\"<>|", L"", L""},
  };
  for (const auto& f : files) {
    std::wstring text = f.text;
    ReplaceIllegalFileNameChars(text, f.replacement);
    EXPECT_EQ(f.expected, text);
  }
}

TEST(TextHelpers, CompareAndFindWithoutCase) {
  EXPECT_EQ(0, CompareNoCase(L"File.TXT", L"file.txt"));
  EXPECT_LT(CompareNoCase(L"a", L"B"), 0);
  EXPECT_GT(CompareNoCase(L"b", L"A"), 0);
  EXPECT_LT(CompareNoCase(L"ab", L"abc"), 0);

  struct {
    std::wstring text, pattern;
    std::wstring::size_type offset, expected;
  } finds[] = {
      {L"ABCabc", L"BC", 2, 4},
      {L"ABCabc", L"bc", 0, 1},
      {L"ABCabc", L"xyz", 0, std::wstring::npos},
      {L"ABCabc", L"", 3, 3},
      {L"ABCabc", L"", 6, std::wstring::npos},
      {L"abc", L"abcd", 0, std::wstring::npos},
      {L"abc", L"c", 7, std::wstring::npos},
  };
  for (const auto& f : finds)
    EXPECT_EQ(f.expected, FindNoCase(f.text, f.pattern, f.offset)) << f.text << " / " << f.pattern;
}

}  // namespace
