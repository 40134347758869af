/*
 * Checks how .cda track headers are read, using small files written into the current directory.
 * Each test starts from one valid 44-byte image, alters or resizes it, writes it out and compares
 * what the reader returns with the bytes. The detail calls are tried on files from an ordinary
 * disk, while the public calls must answer only for a path on a CD-ROM drive, which a mapped
 * folder plays. Returned headers point into one shared buffer, so a later read changes what an
 * earlier pointer shows.
 */
#include "tools/CdaTracks.h"

#include "tools/HandleTypes.h"
#include "tools/Paths.h"

#include "support/WineDrive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Tools::FileTools;

typedef std::vector<unsigned char> Bytes;

// A track header: track 5, 3 minutes 25 seconds and 70 frames.
Bytes TrackHeader() {
  Bytes bytes(44, 0);
  std::memcpy(&bytes[0], "RIFF", 4);
  // RIFF sizes leave out the tag and the size field itself: 44 - 8 = 36 here, and 44 - 20 = 24 for
  // the "fmt " chunk that starts at offset 12.
  bytes[4] = 36;
  std::memcpy(&bytes[8], "CDDA", 4);
  std::memcpy(&bytes[12], "fmt ", 4);
  bytes[16] = 24;
  bytes[20] = 1;
  // Low byte first: 0x05 and 0x00 give track 5.
  bytes[22] = 0x05;
  bytes[23] = 0x00;
  // The time is stored as frames, seconds, minutes, so the length is 3 * 60 + 25 = 205 seconds.
  bytes[40] = 70;
  bytes[41] = 25;
  bytes[42] = 3;
  return bytes;
}

// A failed ASSERT here returns from this helper only; the calling test carries on.
void WriteFile(const std::wstring& path, const Bytes& bytes) {
  Tools::FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, NULL));
  ASSERT_TRUE(file.IsValid());
  DWORD written = 0;
  // Indexing an empty vector is undefined, so a zero-byte file is written from NULL.
  ASSERT_TRUE(::WriteFile(file.Get(), bytes.empty() ? NULL : &bytes[0],
                          static_cast<DWORD>(bytes.size()), &written, NULL));
  ASSERT_EQ(bytes.size(), written);
}

class CdaFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    // Results are ignored because a name can be listed more than once, or its file already deleted
    // by the test.
    for (const std::wstring& path : written_) ::DeleteFileW(path.c_str());
  }

  std::wstring Write(const std::wstring& name, const Bytes& bytes) {
    // Recorded before writing, so that a file left by a failed write is removed too.
    written_.push_back(name);
    WriteFile(name, bytes);
    return name;
  }

  std::vector<std::wstring> written_;
};

TEST_F(CdaFiles, ReadsTrackNumberAndLengthFromAValidHeader) {
  Bytes bytes = TrackHeader();
  bytes.resize(60, 0xEE);  // more than the header is fine
  const std::wstring track = Write(L"Track05.cda", bytes);
  // Someone else writing the file does not keep it from being read.
  Tools::FileHandle writer(::CreateFileW(track.c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
  ASSERT_TRUE(writer.IsValid());
  // With the writer still open, this succeeds only if the reader's own open shares write access.
  const CdaHeader* header = detail::ReadCdaHeaderFile(track);
  ASSERT_TRUE(header != NULL);
  EXPECT_EQ(0, std::memcmp(header, &bytes[0], 44));
  EXPECT_EQ(5, detail::TrackNumber(*header));
  EXPECT_EQ(205, detail::TrackLengthSeconds(*header));  // frames do not count
}

TEST_F(CdaFiles, RejectsShortFilesAndWrongTags) {
  struct Case {
    const char* what;
    std::size_t offset;
    const char* replacement;
    std::size_t size;
  };
  const Case cases[] = {
      {"43 bytes", 0, "RIFF", 43},        {"empty", 0, "", 0},
      {"lower-case riff", 0, "riff", 44}, {"CDDA", 8, "CDDX", 44},
      {"upper-case fmt", 12, "FMT ", 44},
  };
  for (const Case& c : cases) {
    Bytes bytes = TrackHeader();
    // Patched before the resize, while all 44 bytes exist. strlen leaves out the NUL, so only the
    // tag changes.
    std::memcpy(&bytes[c.offset], c.replacement, std::strlen(c.replacement));
    bytes.resize(c.size);
    EXPECT_TRUE(detail::ReadCdaHeaderFile(Write(L"bad.cda", bytes)) == NULL) << c.what;
  }
  EXPECT_TRUE(detail::ReadCdaHeaderFile(L"missing.cda") == NULL);
  EXPECT_TRUE(detail::ReadCdaHeaderFile(L"") == NULL);
  // The system would read the path only up to a NUL, and open the track.
  const std::wstring nul(1, L'\0');
  EXPECT_TRUE(detail::ReadCdaHeaderFile(Write(L"Track05.cda", TrackHeader()) + nul + L"x") == NULL);
}

TEST_F(CdaFiles, AFailedReadStillOverwritesTheSharedBuffer) {
  const CdaHeader* header = detail::ReadCdaHeaderFile(Write(L"Track05.cda", TrackHeader()));
  ASSERT_TRUE(header != NULL);

  Bytes wrong = TrackHeader();
  std::memcpy(&wrong[8], "WAVE", 4);
  wrong[22] = 9;
  // Refused for its tag at offset 8, yet its bytes have already replaced track 5 in the buffer.
  EXPECT_TRUE(detail::ReadCdaHeaderFile(Write(L"wave.cda", wrong)) == NULL);
  EXPECT_EQ(0, std::memcmp(header, &wrong[0], 44));
  EXPECT_EQ(9, detail::TrackNumber(*header));
}

// The test prefix has no CD-ROM drive: a valid track on c: is refused before
// it is opened.
TEST_F(CdaFiles, TrackOnAHardDiskIsRefusedBeforeReading) {
  const std::wstring track = Write(L"Track05.cda", TrackHeader());
  Bytes other = TrackHeader();
  other[22] = 7;
  // Leaves 7 in the buffer as a marker; reading Track05.cda afterwards would turn it into 5.
  const CdaHeader* header = detail::ReadCdaHeaderFile(Write(L"Track07.cda", other));
  ASSERT_TRUE(header != NULL);

  wchar_t cwd[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, cwd));
  const std::wstring full = JoinPath(cwd, track);
  // On a CD-ROM drive the refusals below would not be expected.
  ASSERT_NE(static_cast<UINT>(DRIVE_CDROM), GetPathDriveType(full));

  EXPECT_TRUE(ReadCdaHeader(full) == NULL);
  EXPECT_EQ(0, GetCdaTrackNumber(full));
  EXPECT_EQ(0, GetCdaTrackLength(full));
  EXPECT_EQ(7, detail::TrackNumber(*header));  // the buffer was not touched
}

TEST(CdaDirectories, OnlyAListingThatStartsWithATrackCounts) {
  // An ordinary directory lists '.' first.
  ASSERT_TRUE(::CreateDirectoryW(L"cd_dir", NULL) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  WriteFile(L"cd_dir\\Track01.cda", TrackHeader());
  EXPECT_FALSE(IsAudioCdDirectory(L"cd_dir"));
  EXPECT_FALSE(IsAudioCdDirectory(L"cd_missing"));
  ::DeleteFileW(L"cd_dir\\Track01.cda");
  ::RemoveDirectoryW(L"cd_dir");
}

// A folder presented as a CD-ROM drive: its tracks are read, and its root,
// which lists no '.', counts as an audio CD.
TEST_F(CdaFiles, TrackOnACdRomDriveIsRead) {
  wchar_t cwd[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, cwd));
  const std::wstring folder = JoinPath(cwd, L"cd_drive");
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), NULL));
  Write(L"cd_drive\\Track05.cda", TrackHeader());
  {
    // The inner scope ends the mapping before the folder behind it is removed.
    TestSupport::MappedDrive drive(L'M', folder, DRIVE_CDROM);
    // GTEST_SKIP returns at once and TearDown removes files only, so the folder has to go first.
    if (!drive.Mapped()) {
      ::DeleteFileW(L"cd_drive\\Track05.cda");
      ::RemoveDirectoryW(folder.c_str());
      GTEST_SKIP() << "no drive can be mapped here";
    }
    ASSERT_EQ(static_cast<UINT>(DRIVE_CDROM), GetPathDriveType(L"M:\\Track05.cda"));
    const CdaHeader* header = ReadCdaHeader(L"M:\\Track05.cda");
    ASSERT_TRUE(header != NULL);
    EXPECT_EQ(5, header->trackNumber);
    EXPECT_EQ(5, GetCdaTrackNumber(L"M:\\Track05.cda"));
    EXPECT_EQ(205, GetCdaTrackLength(L"M:\\Track05.cda"));
    EXPECT_TRUE(IsAudioCdDirectory(L"M:\\"));
    EXPECT_TRUE(IsAudioCdDirectory(L"M:"));
    EXPECT_EQ(0, GetCdaTrackNumber(L"M:\\missing.cda"));
    EXPECT_TRUE(ReadCdaHeader(L"M:\\Track05.cda" + std::wstring(1, L'\0') + L"x") == NULL);
  }
  ::DeleteFileW(L"cd_drive\\Track05.cda");
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
