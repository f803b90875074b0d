// Reading and writing workstation files: text line ends, bytes kept as they are, the
// read-only attribute, files in use by another process, and the exclusive write handles.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <string>
#include <vector>

#include "platform/files/files.h"
#include "support/workstation_fixture.h"

using files::FileError;
using testsupport::EnvVar;
using testsupport::ForeignLock;

namespace {

// Most tests compare two views of the same file: what the file layer reports, and what ws() finds
// on the disk itself.
class FilesIo : public testsupport::WorkstationTest {
 protected:
  // The tests use two drives, C: and D:, so that copies and renames can go from one to the other.
  FilesIo() : testsupport::WorkstationTest("CD") {}
  void SetUp() override {
    testsupport::WorkstationTest::SetUp();
    // A lock another process holds is in use at once here, without the wait for its release.
    ::setenv("KORVO_LOCK_WAIT", "0", 1);
    // Has to come after the setenv() above, so that the restart sees the new waiting time.
    reinit();
  }

  // Writes `chunks` through one exclusive handle and closes it.
  FileError write_through_handle(const std::string& path, bool create,
                                 const std::vector<std::string>& chunks) {
    auto r = files::open_exclusive(path, create);
    if (r.error != FileError::none) return r.error;
    EXPECT_GT(r.handle, 0);
    for (const std::string& c : chunks) {
      // `written` counts the caller's bytes and not those that reach the disk. "A\nB\n" counts as
      // 4, although the added carriage returns make it 6 in the file.
      size_t written = 0;
      if (FileError e = files::write_text(r.handle, c, &written); e != FileError::none) return e;
      EXPECT_EQ(written, c.size());
    }
    // The file gets its new content at the close, so the result of the close belongs to the result
    // of the write.
    return files::close_handle(r.handle);
  }

};

// ---- Text ------------------------------------------------------------------------------

TEST_F(FilesIo, TextIsWrittenWithCarriageReturnAndLineFeed) {
  struct Case {
    std::vector<std::string> chunks;
    std::string on_disk;
  };
  // The split CR LF needs the handle to remember how the last write ended: after "X\r", the LF
  // that opens "\nY\n" must not get a second CR. An empty chunk still leaves a file, of zero
  // bytes.
  const Case cases[] = {
      {{"A\nB\n"}, "A\r\nB\r\n"},
      {{"A\r\nB"}, "A\r\nB"},               // already CR LF: not doubled
      {{"X\r", "\nY\n"}, "X\r\nY\r\n"},     // CR LF split across two writes
      {{"X", "\n", "\n"}, "X\r\n\r\n"},
      {{"\n"}, "\r\n"},
      {{"a\rb\n"}, "a\rb\r\n"},             // a lone CR is just a byte
      {{""}, ""},
  };
  for (const Case& c : cases) {
    // All cases use the same path. Opening with create starts from nothing, so a longer text from
    // the case before cannot show through.
    ASSERT_EQ(write_through_handle("C:\\OUT.TXT", true, c.chunks), FileError::none);
    EXPECT_EQ(ws().get("C:\\OUT.TXT"), c.on_disk) << c.chunks[0];
  }
}

TEST_F(FilesIo, ReadersAcceptCrLfAndBareLf) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    bool final_newline;
  };
  // Only the one CR directly before an LF belongs to the line end, so "x\r\r\n" gives the line
  // "x\r". An empty file has no lines and yet counts as having its final line end, while "\n\r\n"
  // is two empty lines.
  const Case cases[] = {
      {"A\r\nB\nC\r\n", {"A", "B", "C"}, true},
      {"A\r\nB", {"A", "B"}, false},
      {"", {}, true},
      {"\n\r\n", {"", ""}, true},
      {"one\r", {"one\r"}, false},       // a CR without its LF stays in the line
      {"x\r\r\ny", {"x\r", "y"}, false},
  };
  for (const Case& c : cases) {
    ws().put("C:\\IN.TXT", c.bytes);
    files::TextLines t;
    ASSERT_EQ(files::read_lines("C:\\IN.TXT", t), FileError::none);
    EXPECT_EQ(t.lines, c.lines) << c.bytes;
    EXPECT_EQ(t.final_newline, c.final_newline) << c.bytes;
  }
  files::TextLines t;
  // Three different errors: the folder exists but the file does not, the folder itself is missing,
  // and the path is a directory, here the root of the drive.
  EXPECT_EQ(files::read_lines("C:\\NONE.TXT", t), FileError::not_found);
  EXPECT_EQ(files::read_lines("C:\\NODIR\\NONE.TXT", t), FileError::path_not_found);
  EXPECT_EQ(files::read_lines("C:\\", t), FileError::is_directory);
}

TEST_F(FilesIo, NulAndEightBitBytesAndAMissingFinalLineEndSurvive) {
  // The length is given because the text holds a NUL, at which a plain literal would end. It is 12
  // bytes up to \x1A, the LF and "last", 17 in all; on disk the added CR makes it 18.
  const std::string text("SET A=\xE9t\xE9\0\xFF\x1A\nlast", 17);
  ASSERT_EQ(write_through_handle("C:\\BYTES.TXT", true, {text}), FileError::none);
  const std::string on_disk("SET A=\xE9t\xE9\0\xFF\x1A\r\nlast", 18);
  EXPECT_EQ(ws().get("C:\\BYTES.TXT"), on_disk);

  files::TextLines t;
  ASSERT_EQ(files::read_lines("C:\\BYTES.TXT", t), FileError::none);
  // Neither the NUL nor \x1A, the old DOS end-of-file mark, ends the line or the file: the first
  // line keeps all 12 bytes and "last" still follows.
  EXPECT_EQ(t.lines, (std::vector<std::string>{std::string("SET A=\xE9t\xE9\0\xFF\x1A", 12), "last"}));
  EXPECT_FALSE(t.final_newline);

  // Whole-file writes and copies are byte for byte.
  ASSERT_EQ(files::write_file("C:\\RAW.BIN", on_disk), FileError::none);
  // Goes to another drive, so the copy is checked across drives as well.
  ASSERT_EQ(files::copy_file("C:\\RAW.BIN", "D:\\COPY.BIN"), FileError::none);
  std::string back;
  ASSERT_EQ(files::read_file("D:\\COPY.BIN", back), FileError::none);
  EXPECT_EQ(back, on_disk);
}

// ---- Exclusive handles ------------------------------------------------------------------

TEST_F(FilesIo, OpenWithoutCreateOverwritesFromTheStartAndKeepsTheRest) {
  // "ab\n" becomes the four bytes "ab\r\n" and covers "0123". The other eight bytes, "456789\r\n",
  // stay, since without create the file is not cut short.
  ws().put("C:\\QXSTART.CMD", "0123456789\r\n");
  ASSERT_EQ(write_through_handle("C:\\QXSTART.CMD", false, {"ab\n"}), FileError::none);
  EXPECT_EQ(ws().get("C:\\QXSTART.CMD"), "ab\r\n456789\r\n");

  auto r = files::open_exclusive("C:\\MISSING.CMD", false);
  EXPECT_EQ(r.error, FileError::not_found);
  // A failed open gives handle 0, which is never a valid handle.
  EXPECT_EQ(r.handle, 0);
  EXPECT_FALSE(ws().present("C:\\MISSING.CMD"));
  // Create makes the file but not the folders above it.
  EXPECT_EQ(files::open_exclusive("C:\\NODIR\\X.CMD", true).error, FileError::path_not_found);
  EXPECT_EQ(files::open_exclusive("C:\\", true).error, FileError::is_directory);
}

TEST_F(FilesIo, ContentReplacesTheFileOnlyWhenTheHandleIsClosed) {
  ws().put("C:\\CONFIG.SYS", "old\r\n");
  auto r = files::open_exclusive("C:\\CONFIG.SYS", true);
  ASSERT_EQ(r.error, FileError::none);
  EXPECT_TRUE(files::is_open_handle(r.handle));
  ASSERT_EQ(files::write_text(r.handle, "new\n"), FileError::none);
  // Until the close the new text is not in the file, so anyone looking at the disk still sees the
  // old content whole.
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "old\r\n");
  // The program's own second open of the file is refused as a sharing conflict.
  EXPECT_EQ(files::open_exclusive("c:\\config.sys", true).error, FileError::sharing_violation);
  std::string bytes;
  // The program's own reads are refused too while it has the file open for writing, even under the
  // same spelling.
  EXPECT_EQ(files::read_file("C:\\CONFIG.SYS", bytes), FileError::sharing_violation);
  ASSERT_EQ(files::close_handle(r.handle), FileError::none);
  EXPECT_FALSE(files::is_open_handle(r.handle));
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "new\r\n");
  EXPECT_EQ(ws().listing("C:\\"), std::vector<std::string>{"CONFIG.SYS"});  // no temporary left
  // A closed handle is refused and not silently accepted, so a second close is an error as well.
  EXPECT_EQ(files::write_text(r.handle, "x"), FileError::invalid_handle);
  EXPECT_EQ(files::close_handle(r.handle), FileError::invalid_handle);
  EXPECT_EQ(files::close_handle(0), FileError::invalid_handle);
}

// While the handle is open there is no NEW.RSP on disk that could carry a lock. The file layer has
// to know the name as taken from its own open handles.
TEST_F(FilesIo, ANewFileOpenForWritingIsInUseBeforeItExists) {
  ws().put("C:\\SOURCE.TXT", "s");
  auto r = files::open_exclusive("C:\\NEW.RSP", true);
  ASSERT_EQ(r.error, FileError::none);
  ASSERT_EQ(files::write_text(r.handle, "mine\n"), FileError::none);
  std::string bytes;
  struct Case {
    const char* what;
    FileError got;
  };
  // The calls run while this table is filled, which is before the handle is closed further down.
  // Moving the close above the table would change every result.
  const Case cases[] = {
      {"read", files::read_file("C:\\new.rsp", bytes)},
      {"write_file", files::write_file("C:\\NEW.RSP", "other")},
      {"copy onto", files::copy_file("C:\\SOURCE.TXT", "C:\\NEW.RSP")},
      {"rename onto", files::rename_file("C:\\SOURCE.TXT", "C:\\NEW.RSP")},
      {"backup onto", [] {
         // The rewrite of SOURCE.TXT itself opens; only its backup name is taken. Aborting it
         // gives SOURCE.TXT free again.
         auto s = files::open_rewrite("C:\\SOURCE.TXT", {});
         FileError e = files::plan_backup(s.handle, "C:\\NEW.RSP", false);
         files::abort_handle(s.handle);
         return e;
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, FileError::sharing_violation) << c.what;
  EXPECT_TRUE(ws().present("C:\\SOURCE.TXT"));
  ASSERT_EQ(files::close_handle(r.handle), FileError::none);
  EXPECT_EQ(ws().get("C:\\NEW.RSP"), "mine\r\n");
}

// There is no file on disk yet to compare with, so the two names must be matched without regard to
// case by the layer itself. The file then appears once, in the spelling of the first open.
TEST_F(FilesIo, TwoSpellingsOfANewFileAreOneFile) {
  auto a = files::open_exclusive("C:\\NEW.RSP", true);
  ASSERT_EQ(a.error, FileError::none);
  EXPECT_EQ(files::open_exclusive("C:\\new.rsp", true).error, FileError::sharing_violation);
  ASSERT_EQ(files::close_handle(a.handle), FileError::none);
  EXPECT_EQ(ws().listing("C:\\"), std::vector<std::string>{"NEW.RSP"});
}

TEST_F(FilesIo, OtherProcessesCannotLockAFileTheProgramHasOpenForWriting) {
  ws().put("C:\\CONFIG.SYS", "old\r\n");
  auto r = files::open_exclusive("C:\\CONFIG.SYS", true);
  ASSERT_EQ(r.error, FileError::none);
  // The lock is tried on the host path, the real file behind the workstation name, as another
  // process would do it. After the close the same path must be free to lock.
  EXPECT_FALSE(testsupport::other_process_can_lock(ws().host("C:\\CONFIG.SYS"), false));
  ASSERT_EQ(files::close_handle(r.handle), FileError::none);
  EXPECT_TRUE(testsupport::other_process_can_lock(ws().host("C:\\CONFIG.SYS"), true));
}

// ---- Read-only attribute ------------------------------------------------------------------

TEST_F(FilesIo, ReadOnlyFilesAreRefusedEvenToRoot) {
  ws().put("C:\\CONFIG.SYS", "keep\r\n");
  ws().put("C:\\OTHER.TXT", "other\r\n");
  ASSERT_EQ(files::set_read_only("C:\\CONFIG.SYS", true), FileError::none);
  // 0222 is the write bit of owner, group and others together; setting the attribute clears all
  // three.
  EXPECT_EQ(ws().mode("C:\\CONFIG.SYS") & 0222, 0u);
  EXPECT_TRUE(files::is_read_only("c:\\config.sys"));

  struct Case {
    const char* what;
    FileError got;
  };
  // On POSIX systems removing or renaming a file asks for write permission on its directory, not
  // on the file. These refusals therefore also have to come from the file layer.
  const Case cases[] = {
      {"write_file", files::write_file("C:\\CONFIG.SYS", "x")},
      {"open create", files::open_exclusive("C:\\CONFIG.SYS", true).error},
      {"open existing", files::open_exclusive("C:\\CONFIG.SYS", false).error},
      {"remove", files::remove_file("C:\\CONFIG.SYS")},
      {"rename", files::rename_file("C:\\CONFIG.SYS", "C:\\CONFIG.BK1")},
      {"copy over it", files::copy_file("C:\\OTHER.TXT", "C:\\CONFIG.SYS")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, FileError::access_denied) << c.what;
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "keep\r\n");
  EXPECT_FALSE(ws().present("C:\\CONFIG.BK1"));

  // It can still be read and copied elsewhere, and the attribute can be taken off again.
  std::string bytes;
  EXPECT_EQ(files::read_file("C:\\CONFIG.SYS", bytes), FileError::none);
  EXPECT_EQ(files::copy_file("C:\\CONFIG.SYS", "C:\\CONFIG.TRB"), FileError::none);
  // The copy takes the bytes but not the read-only attribute of its source.
  EXPECT_FALSE(files::is_read_only("C:\\CONFIG.TRB"));
  ASSERT_EQ(files::set_read_only("C:\\CONFIG.SYS", false), FileError::none);
  EXPECT_EQ(files::write_file("C:\\CONFIG.SYS", "x"), FileError::none);
  // A missing file is an error when the attribute is set, but plainly false when it is asked for.
  EXPECT_EQ(files::set_read_only("C:\\NONE", true), FileError::not_found);
  EXPECT_FALSE(files::is_read_only("C:\\NONE"));
}

TEST_F(FilesIo, AnyFileWithoutWriteBitsIsReadOnly) {
  // No write bit at all is what counts, whatever the read and execute bits are. Write permission
  // is given back at the end of each round, as the next put() writes the same file again.
  for (mode_t m : {0444, 0400, 0555, 0000}) {
    ws().put("C:\\F.TXT", "f");
    ws().set_mode("C:\\F.TXT", m);
    EXPECT_TRUE(files::is_read_only("C:\\F.TXT")) << std::oct << m;
    EXPECT_EQ(files::write_file("C:\\F.TXT", "x"), FileError::access_denied) << std::oct << m;
    ws().set_mode("C:\\F.TXT", 0644);
  }
  // A single write bit is enough to make the file writable for this purpose, even if it belongs to
  // the group (0020) or to others (0002) only.
  for (mode_t m : {0644, 0200, 0020, 0002}) {
    ws().set_mode("C:\\F.TXT", m);
    EXPECT_FALSE(files::is_read_only("C:\\F.TXT")) << std::oct << m;
  }
}

// ---- In use by another process ------------------------------------------------------------

TEST_F(FilesIo, AFileAnotherProcessHoldsLockedIsInUse) {
  ws().put("C:\\CONFIG.SYS", "keep\r\n");
  ForeignLock lock(ws().host("C:\\CONFIG.SYS"));
  // Without the lock really being held, the refusals below would prove nothing.
  ASSERT_TRUE(lock.held());
  std::string bytes;
  files::TextLines lines;
  struct Case {
    const char* what;
    FileError got;
  };
  // Reading and copying from the file are refused too, since the other process holds it
  // exclusively. All calls are made here, before the lock is released.
  const Case cases[] = {
      {"read", files::read_file("C:\\CONFIG.SYS", bytes)},
      {"read lines", files::read_lines("C:\\CONFIG.SYS", lines)},
      {"write_file", files::write_file("C:\\CONFIG.SYS", "x")},
      {"open", files::open_exclusive("C:\\CONFIG.SYS", true).error},
      {"remove", files::remove_file("C:\\CONFIG.SYS")},
      {"rename", files::rename_file("C:\\CONFIG.SYS", "C:\\CONFIG.BK1")},
      {"copy from", files::copy_file("C:\\CONFIG.SYS", "C:\\CONFIG.TRB")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, FileError::sharing_violation) << c.what;
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "keep\r\n");
  // Neither a backup, a copy nor a temporary file may be left behind by the refused calls.
  EXPECT_EQ(ws().listing("C:\\"), std::vector<std::string>{"CONFIG.SYS"});

  lock.release();
  EXPECT_EQ(files::write_file("C:\\CONFIG.SYS", "x"), FileError::none);
}

TEST_F(FilesIo, AReaderSharesWithReadersButNotWithWriters) {
  ws().put("C:\\TARBO.INI", "[TARBO]\r\n");
  // `false` asks for a shared lock, which goes together with other readers. A write needs the file
  // for itself and is refused.
  ForeignLock reader(ws().host("C:\\TARBO.INI"), false);
  ASSERT_TRUE(reader.held());
  std::string bytes;
  EXPECT_EQ(files::read_file("C:\\TARBO.INI", bytes), FileError::none);
  EXPECT_EQ(bytes, "[TARBO]\r\n");
  EXPECT_EQ(files::write_file("C:\\TARBO.INI", "x"), FileError::sharing_violation);
}

// ---- Other whole-file operations ----------------------------------------------------------

TEST_F(FilesIo, RenameNeverReplacesAnotherFile) {
  ws().put("C:\\A.TXT", "a");
  ws().put("C:\\B.TXT", "b");
  EXPECT_EQ(files::rename_file("C:\\A.TXT", "C:\\b.txt"), FileError::access_denied);
  EXPECT_EQ(ws().get("C:\\B.TXT"), "b");
  EXPECT_EQ(files::rename_file("C:\\NONE.TXT", "C:\\C.TXT"), FileError::not_found);
  // A move to another drive works like any rename, and the new file keeps the spelling it was
  // given.
  EXPECT_EQ(files::rename_file("C:\\A.TXT", "D:\\Moved.Txt"), FileError::none);
  EXPECT_EQ(ws().get("D:\\Moved.Txt"), "a");
  EXPECT_FALSE(ws().present("C:\\A.TXT"));
}

TEST_F(FilesIo, RemoveAndListings) {
  ws().put("C:\\CONFIG.BK1", "1");
  ws().put("C:\\config.bk3", "3");
  ws().put("C:\\CONFIG.BKA", "a");
  ws().put("C:\\CONFIG.SYS", "s");
  ws().put("C:\\CONFIG.BK9\\inside", "a directory is not listed");
  ws().put("C:\\.dv-leftover", "a temporary is not listed");
  ws().put("C:\\README", "no extension");
  // Matching ignores case but the order is by byte value, where capitals come before small
  // letters. That puts config.bk3 after CONFIG.BKA.
  EXPECT_EQ(files::find_files("C:\\CONFIG.BK*"),
            (std::vector<std::string>{"CONFIG.BK1", "CONFIG.BKA", "config.bk3"}));
  EXPECT_EQ(files::find_files("c:\\config.bk?"), files::find_files("C:\\CONFIG.BK*"));
  // The five are CONFIG.BK1, config.bk3, CONFIG.BKA, CONFIG.SYS and README. The directory and the
  // .dv- file are left out.
  EXPECT_EQ(files::find_files("C:\\*.*").size(), 5u);  // "*.*" names files without a dot too
  EXPECT_TRUE(files::find_files("C:\\NODIR\\*").empty());
  EXPECT_EQ(files::remove_file("C:\\config.BK1"), FileError::none);
  EXPECT_EQ(files::remove_file("C:\\CONFIG.BK1"), FileError::not_found);
  EXPECT_EQ(files::remove_file("C:\\CONFIG.BK9"), FileError::is_directory);
  EXPECT_EQ(files::file_size("C:\\README"), 12u);
  // A directory has no size at all, which is told apart from an empty file of size 0.
  EXPECT_EQ(files::file_size("C:\\CONFIG.BK9"), std::nullopt);
  EXPECT_EQ(files::make_directory("c:\\config.bk9"), FileError::access_denied);  // exists
  // Only the last folder of a path is made; a missing parent is an error.
  EXPECT_EQ(files::make_directory("C:\\NO\\SUB"), FileError::path_not_found);
  EXPECT_EQ(files::set_read_only("C:\\CONFIG.BK9", true), FileError::is_directory);
}

TEST_F(FilesIo, ErrorNumbersAreThoseTheMessagesShow) {
  // access_denied and is_directory share number 5, so an error cannot be told back from its number
  // alone.
  const std::pair<FileError, int> cases[] = {
      {FileError::none, 0},           {FileError::not_found, 2},
      {FileError::path_not_found, 3}, {FileError::access_denied, 5},
      {FileError::invalid_handle, 6}, {FileError::sharing_violation, 32},
      {FileError::disk_full, 112},    {FileError::is_directory, 5},
      {FileError::other, 31},
  };
  for (auto [e, n] : cases) EXPECT_EQ(files::error_number(e), n) << files::error_name(e);
}

}  // namespace
