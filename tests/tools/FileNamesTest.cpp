// File names: the character and device-name tests, each finder's records,
// the repairs and their order, the errors with their details, and the
// choice of a free numbered name among files that exist.

#include "tools/FileNames.h"

#include "tools/FileToolsErrors.h"
#include "tools/Paths.h"

#include "support/Thrown.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tools::FileTools;
namespace Info = Tools::FileTools::ErrorInfo;

// Used for failure messages alone. Anything outside 32 to 126 prints as a question mark, so two
// different names can look the same in the output.
std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  return narrow;
}

TEST(FileNameChars, LegalAndIllegal) {
  // Space and dot are legal as characters; it is their place at the end of a name that the
  // trailing finder objects to. Nothing from 127 up is refused, not even 0xFFFF.
  const wchar_t legal[] = {L'a', L' ', L'.', 127, 128, 0x4E2D, 0xFFFF, L'(', L'-'};
  for (wchar_t c : legal) EXPECT_TRUE(IsLegalFileNameChar(c)) << int(c);
  const wchar_t illegal[] = {0, 1, 31, L'<', L'>', L':', L'"', L'/', L'\\', L'|', L'?', L'*'};
  for (wchar_t c : illegal) EXPECT_FALSE(IsLegalFileNameChar(c)) << int(c);

  EXPECT_FALSE(IsNotSpaceOrDot(L' '));
  EXPECT_FALSE(IsNotSpaceOrDot(L'.'));
  EXPECT_TRUE(IsNotSpaceOrDot(L'a'));
  // A tab passes because this test knows space and dot alone. Whether a character may stand in a
  // name is the other function's question, and a corrective character has to satisfy both.
  EXPECT_TRUE(IsNotSpaceOrDot(L'\t'));
}

// The system's rule: what stands before the first dot, less trailing
// spaces, in any case.
TEST(FileNameChars, ReservedDeviceNamesFollowTheSystemsRule) {
  // "CON .txt" gives "CON " before the dot and CON without the space, so it is reserved;
  // "aux.tar.gz" is cut at the first dot, not the last. The superscript digits one, two and three
  // count as port numbers.
  const wchar_t* reserved[] = {
      L"CON",           L"con",       L"Prn",       L"aux",        L"NUL",         L"com1",
      L"COM9",          L"lpt1",      L"Lpt9",      L"CONIN$",     L"conout$",     L"con ",
      L"con.txt",       L"CON .txt",  L"nul.",      L"aux.tar.gz", L"Conout$.log", L"COM\u00B9",
      L"com\u00B2.txt", L"COM\u00B3", L"LPT\u00B9", L"lpt\u00B2",  L"LPT\u00B3 .x"};
  for (const wchar_t* name : reserved) EXPECT_TRUE(IsReservedDeviceName(name)) << Narrow(name);
  // Near misses: a leading space is not trimmed, the ports run from 1 to 9 with a single digit,
  // superscript four is no port, and CONIN needs its dollar sign. In "a.con" the part before the
  // first dot is just "a".
  const wchar_t* free[] = {L"",         L"CON1",      L"COM0",           L"COM10", L"LPT10",
                           L" con",     L"co",        L"con-",           L"conin", L"a.con",
                           L"xaux.txt", L"COM\u2074", L"LPT\u00B9\u00B9"};
  for (const wchar_t* name : free) EXPECT_FALSE(IsReservedDeviceName(name)) << Narrow(name);
}

// Records in the tables read kind, position, length. The kinds are 1 for an illegal character, 2
// for trailing spaces and dots, 3 for a reserved name and 4 for a name that is too long.
typedef std::vector<CNameError> Errors;

// A finder reports "nothing wrong" with a null list, turned here into an empty vector so that the
// table can compare sizes in every case. A list that is there but empty would compare equal too,
// so it is reported separately.
Errors Records(const NameErrorList& list) {
  EXPECT_TRUE(!list || !list->empty()) << "a list is never empty";
  return list ? *list : Errors();
}

// Illegal characters get one record each: "a<b>c" gives positions 1 and 3. A trailing run gets a
// single record: in "a. ." it starts at 1 and is 3 long. For a name of 300 the record covers the
// excess, from 255 for 45 characters.
TEST(FileNameFinders, RecordsOfEachKind) {
  typedef std::function<NameErrorList(const std::wstring&)> Finder;
  const Finder illegal = FindIllegalChars, trailing = FindTrailingSpacesAndDots,
               reserved = FindReservedName, tooLong = FindTooLongName;
  // std::function gives the four finders one type, so one loop can run them all; the finder's name
  // serves the messages.
  const struct {
    const char* finder;
    Finder fn;
    std::wstring name;
    Errors expected;
  } cases[] = {
      {"illegal", illegal, L"a<b>c", {{1, 1, 1}, {1, 3, 1}}},
      {"illegal", illegal, std::wstring(L"\0x\x1f", 3), {{1, 0, 1}, {1, 2, 1}}},
      {"illegal", illegal, L"abc. ", {}},
      {"illegal", illegal, L"", {}},
      {"trailing", trailing, L"a. .", {{2, 1, 3}}},
      {"trailing", trailing, L"...", {{2, 0, 3}}},
      {"trailing", trailing, L". a", {}},
      {"trailing", trailing, L"", {}},
      {"reserved", reserved, L"Com1.TXT", {{3, 0, 4}}},
      {"reserved", reserved, L"aux.log", {{3, 0, 3}}},
      {"reserved", reserved, L"nul", {{3, 0, 3}}},
      {"reserved", reserved, L"com1x.txt", {}},
      {"reserved", reserved, L"aux.tar.gz", {{3, 0, 3}}},
      {"reserved", reserved, L"CON .txt", {{3, 0, 3}}},
      {"reserved", reserved, L"CONOUT$.log", {{3, 0, 7}}},
      {"reserved", reserved, L"a.con", {}},
      // The record stands where the name does, after its folder.
      {"reserved", reserved, L"dir\\CON.txt", {{3, 4, 3}}},
      {"reserved", reserved, L"a/b\\com\u00B9", {{3, 4, 4}}},
      {"tooLong", tooLong, std::wstring(300, L'x'), {{4, 255, 45}}},
      {"tooLong", tooLong, std::wstring(256, L'x'), {{4, 255, 1}}},
      {"tooLong", tooLong, std::wstring(255, L'x'), {}},
  };
  for (const auto& c : cases) {
    const Errors found = Records(c.fn(c.name));
    // ASSERT, because the loop below indexes the expected records by the number found.
    ASSERT_EQ(c.expected.size(), found.size()) << c.finder << " " << Narrow(c.name);
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(c.expected[i].kind, found[i].kind) << c.finder << " " << Narrow(c.name);
      EXPECT_EQ(c.expected[i].position, found[i].position) << c.finder << " " << Narrow(c.name);
      EXPECT_EQ(c.expected[i].length, found[i].length) << c.finder << " " << Narrow(c.name);
    }
  }
  // 255 is the last length allowed, the same limit the finder uses.
  EXPECT_TRUE(IsTooLongFileName(std::wstring(256, L'x')));
  EXPECT_FALSE(IsTooLongFileName(std::wstring(255, L'x')));
}

TEST(FileNameRepairs, ComposeShortensOnlyTheRoot) {
  // The extension takes 4 of the 255 with its dot, leaving 251 for the root. With the prefix "p"
  // and the suffix "(2)" as well, 8 are taken and 247 are left.
  const std::wstring root(300, L'r');
  EXPECT_EQ(root.substr(0, 251) + L".txt", ComposeFileName(L"", root, L"", L"txt"));
  EXPECT_EQ(L"p" + root.substr(0, 247) + L"(2).txt", ComposeFileName(L"p", root, L"(2)", L"txt"));
  // An empty extension adds no dot, while an empty root still lets ".txt" through.
  EXPECT_EQ(L"pr-s", ComposeFileName(L"p", L"r-", L"s", L""));
  EXPECT_EQ(L".txt", ComposeFileName(L"", L"", L"", L"txt"));
  const std::wstring exact(255, L'e');
  EXPECT_EQ(exact, ComposeFileName(L"", exact, L"", L""));
  // Never half a character: the name is one shorter instead.
  const std::wstring pairs = std::wstring(251, L'r') + L"\U0001F600\U0001F600";
  // ".tx" leaves 252 places, which would end inside the first pair at 251 and 252; the pair goes
  // whole and the name is 254 long. ".t" leaves 253, so the next line keeps one pair.
  EXPECT_EQ(std::wstring(251, L'r') + L".tx", ComposeFileName(L"", pairs, L"", L"tx"));
  EXPECT_EQ(std::wstring(251, L'r') + L"\U0001F600.t", ComposeFileName(L"", pairs, L"", L"t"));
  // The decoration alone does not fit: the root cannot give way enough.
  EXPECT_THROW(ComposeFileName(L"", L"ab", L"", std::wstring(255, L'x')), std::out_of_range);
}

// One corrective character takes the place of each faulty one, so positions found earlier stay
// valid. For a reserved name only the device part is overwritten: "CON .txt" keeps its space and
// extension, and a folder in front is left alone.
TEST(FileNameRepairs, ReplacersKeepTheLength) {
  typedef std::function<std::wstring(const std::wstring&, wchar_t)> Replacer;
  const Replacer illegal = ReplaceIllegalChars, trailing = ReplaceTrailingSpacesAndDots,
                 reserved = ReplaceReservedName;
  const struct {
    Replacer fn;
    const wchar_t* name;
    const wchar_t* expected;
  } cases[] = {
      {illegal, L"a<b>c", L"a_b_c"},        {illegal, L"abc", L"abc"},
      {trailing, L"a. .", L"a___"},         {trailing, L"...", L"___"},
      {trailing, L"a.b", L"a.b"},           {reserved, L"con.txt", L"___.txt"},
      {reserved, L"LPT3", L"____"},         {reserved, L"con.a.b", L"___.a.b"},
      {reserved, L"CON .txt", L"___ .txt"}, {reserved, L"dir\\CON.txt", L"dir\\___.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::wstring(c.expected), c.fn(c.name, L'_')) << Narrow(c.name);
}

TEST(FileNameRepairs, FixNameErrorsRepairsTheComposedName) {
  // The fields follow the order of the arguments, not of the name: the prefix comes last here but
  // first in the result. With "<", "r", "(2)*" and "t?t" as prefix, root, suffix and extension,
  // the name "<r(2)*.t?t" is composed and repaired to "_r(2)_.t_t".
  const struct {
    std::wstring root, extension, suffix, prefix;
    wchar_t corrective;
    std::wstring expected;
  } cases[] = {
      {L"a:b", L"txt", L"", L"", L'_', L"a_b.txt"},
      {L"con", L"txt", L"", L"", L'-', L"---.txt"},
      {L"name. ", L"", L"", L"", L'-', L"name--"},
      // The trailing repair makes COM1, which the reserved-name step repairs.
      {L"COM.", L"", L"", L"", L'1', L"1111"},
      // The trailing repair comes first: con. is no longer reserved.
      {L"con.", L"", L"", L"", L'-', L"con-"},
      {L"", L"txt", L"", L"", L'-', L".txt"},
      // Prefix, suffix and extension are repaired like the root.
      {L"r", L"t?t", L"(2)*", L"<", L'_', L"_r(2)_.t_t"},
      {L"", L"txt", L"", L"aux", L'_', L"___.txt"},
      {L"a", L"e. ", L"", L"", L'x', L"a.exx"},
      // An extension of 254 leaves no room for the root at all.
      {L"0123456789", std::wstring(254, L'e'), L"", L"", L'-', L"." + std::wstring(254, L'e')},
      {std::wstring(300, L'r'), L"txt", L"", L"", L'-', std::wstring(251, L'r') + L".txt"},
      // Names that the system opens as devices.
      {L"CON ", L"txt", L"", L"", L'-', L"--- .txt"},
      {L"CONIN$", L"", L"", L"", L'-', L"------"},
      {L"CONOUT$", L"log", L"", L"", L'-', L"-------.log"},
      {L"nul.tar", L"gz", L"", L"", L'-', L"---.tar.gz"},
      // The cut falls between the two halves of a surrogate pair: the whole
      // character goes.
      {std::wstring(250, L'a') + L"\U0001F600\U0001F600", L"txt", L"", L"", L'-',
       std::wstring(250, L'a') + L".txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, FixNameErrors(c.root, c.corrective, c.extension, c.suffix, c.prefix))
        << Narrow(c.root);
}

// What a file-tools throw carried, copied out before the object goes; the
// tags present are listed in a fixed order of their own.
struct Failure {
  // Stays empty if the error caught is none of the four types that FailureOf looks for.
  std::string type;
  int line = 0;
  std::string file;
  const wchar_t* character = nullptr;
  // Zero can mean "not attached" or an attached zero character; the entry "char" in present tells
  // the two apart.
  wchar_t characterValue = 0;
  std::vector<std::string> present;  // tags attached, by name
  std::wstring directory, prefix, root, suffix, extension;
};

// Runs the call through RecordThrown and gathers everything inside the callback, while the
// exception still exists. Pointers from get_error_info lead into that exception, so the strings
// are copied out. File and line come from the returned throw site.
template <class Call>
Failure FailureOf(Call call) {
  Failure failure;
  const TestSupport::ThrowSite site =
      TestSupport::RecordThrown<Error>(call, [&](const Error& error) {
        if (dynamic_cast<const IllegalCorrectiveChar*>(&error))
          failure.type = "IllegalCorrectiveChar";
        if (dynamic_cast<const TooLongFileNameDecor*>(&error))
          failure.type = "TooLongFileNameDecor";
        if (dynamic_cast<const EmptyFileName*>(&error)) failure.type = "EmptyFileName";
        if (dynamic_cast<const FileNameVariantsHaveRunOut*>(&error))
          failure.type = "FileNameVariantsHaveRunOut";
        if (const wchar_t* c = boost::get_error_info<Info::IllegalFileNameCharTag>(error)) {
          failure.character = c;
          failure.characterValue = *c;
          failure.present.push_back("char");
        }
        // Each row joins a tag's name, the value found and the place to copy it to. The order of
        // the rows is the order of the names in present, and tests compare that whole list, so
        // moving a row breaks them.
        const struct {
          const char* name;
          const std::wstring* value;
          std::wstring* out;
        } strings[] = {
            {"directory", boost::get_error_info<Info::DestinationDirectoryTag>(error),
             &failure.directory},
            {"prefix", boost::get_error_info<Info::FileNamePrefixTag>(error), &failure.prefix},
            {"root", boost::get_error_info<Info::FileNameRootTag>(error), &failure.root},
            {"suffix", boost::get_error_info<Info::FileNameSuffixTag>(error), &failure.suffix},
            {"extension", boost::get_error_info<Info::FileNameExtTag>(error), &failure.extension},
        };
        for (const auto& s : strings) {
          // Null means that the tag was not attached. An attached empty string is not null, so it
          // is listed as present with an empty value, as the prefix is when the variants run out.
          if (!s.value) continue;
          failure.present.push_back(s.name);
          *s.out = *s.value;
        }
      });
  failure.file = site.file;
  failure.line = site.line;
  return failure;
}

typedef std::vector<std::string> Tags;

TEST(FileNameErrors, CorrectiveCharacterMustBeLegalAndNotSpaceOrDot) {
  // Space and dot are refused as correctives because they could make a new trailing fault; the
  // others are not legal in a name at all.
  const wchar_t rejected[] = {L' ', L'.', L'*', 1, L'\\', 0};
  for (wchar_t c : rejected) {
    // The composed name "prs.e" has nothing to repair, yet the call throws: the character is
    // checked whether or not it would be used.
    const Failure failure = FailureOf([c] { FixNameErrors(L"r", c, L"e", L"s", L"p"); });
    EXPECT_EQ("IllegalCorrectiveChar", failure.type) << int(c);
    EXPECT_EQ(c, failure.characterValue) << int(c);
    EXPECT_EQ(ThrowSite::CorrectiveCharRefused, failure.line);
    EXPECT_EQ("FileTools", failure.file);
    EXPECT_EQ((Tags{"char", "prefix", "root", "suffix", "extension"}), failure.present);
    EXPECT_EQ(L"p", failure.prefix);
    EXPECT_EQ(L"r", failure.root);
    EXPECT_EQ(L"s", failure.suffix);
    EXPECT_EQ(L"e", failure.extension);
  }
}

TEST(FileNameErrors, DecorationLimitAndEmptyName) {
  // 1 + 255 = 256: too long, whatever the root.
  Failure failure = FailureOf([] { FixNameErrors(L"r", L'-', std::wstring(255, L'e'), L"", L""); });
  EXPECT_EQ("TooLongFileNameDecor", failure.type);
  EXPECT_EQ(ThrowSite::NameDecorTooLong, failure.line);
  EXPECT_EQ((Tags{"prefix", "root", "suffix", "extension"}), failure.present);
  EXPECT_EQ(std::wstring(255, L'e'), failure.extension);

  // 200 + 56 = 256 with no extension and so no dot, one more than fits. The root is empty here,
  // which shows that the decoration alone decides.
  failure = FailureOf(
      [] { FixNameErrors(L"", L'-', L"", std::wstring(200, L's'), std::wstring(56, L'p')); });
  EXPECT_EQ("TooLongFileNameDecor", failure.type);
  EXPECT_EQ(L"", failure.root);
  EXPECT_EQ(std::wstring(200, L's'), failure.suffix);

  // Exactly 255 of decoration fits, the root is cut away.
  EXPECT_EQ(std::wstring(100, L'p') + std::wstring(155, L's'),
            FixNameErrors(L"root", L'-', L"", std::wstring(155, L's'), std::wstring(100, L'p')));

  // No part holds any text, so there is nothing to repair and no corrective character can supply a
  // name. This error leaves with no details of its own; ChooseName adds the directory.
  for (wchar_t c : {L'-', L'x'}) {
    failure = FailureOf([c] { FixNameErrors(L"", c, L"", L"", L""); });
    EXPECT_EQ("EmptyFileName", failure.type);
    EXPECT_EQ(ThrowSite::NameEmpty, failure.line);
    EXPECT_TRUE(failure.present.empty());
  }
}

// Candidates are looked for in a directory of the scratch folder.
class ChoosingNames : public ::testing::Test {
 protected:
  const std::wstring dir = L"names";
  // Full paths in the form given to CreateFileW, so that TearDown can delete long names too.
  std::vector<std::wstring> made;

  // A fatal failure in SetUp keeps the test body from running. CreateDirectoryW refuses a
  // directory that exists, so one left by an earlier test shows up here.
  void SetUp() override { ASSERT_TRUE(::CreateDirectoryW(dir.c_str(), nullptr)); }

  void TearDown() override {
    // Files go first, since RemoveDirectoryW removes only an empty directory.
    for (const std::wstring& path : made) ::DeleteFileW(path.c_str());
    ::RemoveDirectoryW(dir.c_str());
  }

  // Long names exceed MAX_PATH with the folder in front: go prefixed.
  void Make(const std::wstring& name) {
    const std::wstring path = ToFullLongPath(dir + L"\\" + name);
    // CREATE_NEW fails on a name already there, so a test cannot take an old file for its own.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // ASSERT returns from Make alone: the test is marked as failed but goes on, and the path is
    // not recorded for deletion.
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << Narrow(name);
    ::CloseHandle(file);
    made.push_back(path);
  }
};

TEST_F(ChoosingNames, FirstFreeVariantWithOrWithoutTrailingBackslash) {
  // The plain name is tried first and numbering starts at 2, so "(1)" does not occur.
  EXPECT_EQ(L"a.txt", ChooseName(dir, L"a", L'-', L"txt"));
  Make(L"a.txt");
  EXPECT_EQ(L"a(2).txt", ChooseName(dir, L"a", L'-', L"txt"));
  Make(L"a(2).txt");
  EXPECT_EQ(L"a(3).txt", ChooseName(dir, L"a", L'-', L"txt"));
  EXPECT_EQ(L"a(3).txt", ChooseName(dir + L"\\", L"a", L'-', L"txt"));
  EXPECT_EQ(dir + L"\\a(3).txt", ChooseFullPath(dir + L"\\", L"a", L'-', L"txt"));
  // A gap is taken: the counter does not look past the first free name.
  Make(L"a(4).txt");
  // Another root with a number does not affect the count for "a".
  Make(L"b(3).txt");
  EXPECT_EQ(L"a(3).txt", ChooseName(dir, L"a", L'-', L"txt"));

  // Existence is tested on the repaired name; a directory counts too.
  Make(L"x-y");
  // Not recorded in made, as DeleteFileW cannot remove a directory. It is removed by hand below,
  // or TearDown could not remove the folder around it.
  ASSERT_TRUE(::CreateDirectoryW((dir + L"\\x-y(2)").c_str(), nullptr));
  // "x*y" is repaired to "x-y", which exists as a file; "x-y(2)" exists as a directory; the third
  // name is free.
  EXPECT_EQ(L"x-y(3)", ChooseName(dir, L"x*y", L'-', L""));
  ::RemoveDirectoryW((dir + L"\\x-y(2)").c_str());
}

// Every numbered variant of a device name would be the device again, and
// the device always exists.
TEST_F(ChoosingNames, DeviceNamesAreRepairedBeforeTheyAreTried) {
  // The root alone is "aux.tar", but the device rule looks at the whole name up to its first dot,
  // so just "aux" is replaced.
  EXPECT_EQ(L"___.tar.gz", ChooseName(dir, L"aux.tar", L'_', L"gz"));
  EXPECT_EQ(L"-------.log", ChooseName(dir, L"CONOUT$", L'-', L"log"));
  Make(L"___.tar.gz");
  // The counter goes after the whole root, ".tar" included, and before the extension.
  EXPECT_EQ(L"___.tar(2).gz", ChooseName(dir, L"aux.tar", L'_', L"gz"));
}

TEST_F(ChoosingNames, CounterStandsAtTheEndOfTheShortenedRoot) {
  // ".txt" leaves 251 places for the root; "(2)" takes three more and leaves 248. The root is cut
  // again for the numbered name, so the counter itself is never cut off.
  const std::wstring root(260, L'r');
  const std::wstring plain = root.substr(0, 251) + L".txt";
  Make(plain);
  EXPECT_EQ(root.substr(0, 248) + L"(2).txt", ChooseName(dir, root, L'-', L"txt"));
}

TEST_F(ChoosingNames, VariantsRunOutWhenTheCounterNoLongerFits) {
  // The dot and 251 characters take 252 places and leave 3. "(2)" to "(9)" just fit once the root
  // has been cut away entirely; "(10)" needs 4, which makes 256.
  const std::wstring extension(251, L'e');
  Make(L"a." + extension);
  for (int i = 2; i <= 9; ++i) Make(L"(" + std::to_wstring(i) + L")." + extension);
  const std::wstring given = dir + L"\\";
  const Failure failure = FailureOf([&] { ChooseName(given, L"a", L'-', extension); });
  EXPECT_EQ("FileNameVariantsHaveRunOut", failure.type);
  EXPECT_EQ(ThrowSite::NameVariantsTooLong, failure.line);
  // The details are the caller's own arguments: the suffix is reported as empty, not as the
  // counter that failed, and the directory keeps its trailing backslash.
  EXPECT_EQ((Tags{"directory", "prefix", "root", "suffix", "extension"}), failure.present);
  EXPECT_EQ(given, failure.directory);
  EXPECT_EQ(L"", failure.prefix);
  EXPECT_EQ(L"a", failure.root);
  EXPECT_EQ(L"", failure.suffix);
  EXPECT_EQ(extension, failure.extension);
}

TEST_F(ChoosingNames, ErrorsOfTheFirstAttemptGetOnlyTheDirectory) {
  // EmptyFileName comes with no details, so the directory in the list was added on the way out
  // through ChooseName.
  Failure failure = FailureOf([&] { ChooseName(dir, L"", L'-', L""); });
  EXPECT_EQ("EmptyFileName", failure.type);
  EXPECT_EQ(Tags{"directory"}, failure.present);
  EXPECT_EQ(dir, failure.directory);

  // ChooseFullPath reports the directory as it was given, with the backslash that it drops when it
  // builds the path.
  failure = FailureOf([&] { ChooseFullPath(dir + L"\\", L"a", L'?', L"txt"); });
  EXPECT_EQ("IllegalCorrectiveChar", failure.type);
  EXPECT_EQ((Tags{"char", "directory", "prefix", "root", "suffix", "extension"}), failure.present);
  EXPECT_EQ(dir + L"\\", failure.directory);

  // Too long without any suffix: not turned into running out of variants.
  failure = FailureOf([&] { ChooseName(dir, L"a", L'-', std::wstring(255, L'e')); });
  EXPECT_EQ("TooLongFileNameDecor", failure.type);
  EXPECT_EQ(dir, failure.directory);
  EXPECT_EQ(L"a", failure.root);
}

// One backslash is dropped and one is put in when joining, so "C:\Out\\" keeps two. A slash is not
// dropped and gets a backslash after it, and an empty directory gives a path at the root of the
// current drive.
TEST(ChoosingPaths, OnlyOneTrailingBackslashGoes) {
  const struct {
    const wchar_t* directory;
    const wchar_t* expected;
  } cases[] = {
      {L"C:\\Out\\", L"C:\\Out\\a.txt"},
      {L"C:\\Out", L"C:\\Out\\a.txt"},
      {L"C:\\Out\\\\", L"C:\\Out\\\\a.txt"},
      {L"C:\\Out/", L"C:\\Out/\\a.txt"},
      {L"", L"\\a.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::wstring(c.expected), ChooseFullPath(c.directory, L"a", L'-', L"txt"))
        << Narrow(c.directory);
}

}  // namespace
