#pragma once
// The journal's tests: the scratch workstation with the program's directory C:\VELTRO, runs
// recorded as the shell records them, the tree as a whole, and --undo.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "admin/journal_store.h"
#include "admin/undo.h"
#include "support/workstation_fixture.h"

namespace admintest {

inline constexpr const char* kProgramDir = "C:\\VELTRO";
inline constexpr const char* kJournalDir = "C:\\VELTRO\\DEVADODU.JNL";

class JournalWorkstation : public testsupport::WorkstationTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // `body` run as a journalled run with `args`: recorded from before it to after it, and its
  // entry written (the test fails when the journal says it could not be).
  void run(const std::vector<std::string>& args, const std::function<void()>& body) const;
  // --undo (with --force) as the command line gives it.
  dv::admin::UndoOutcome undo(bool force = false) const;
  // The entries, each with its copies.
  std::vector<dv::admin::StoredEntry> journal() const {
    auto entries = dv::admin::read_journal(kJournalDir);
    for (auto& s : entries)
      if (s.readable) s.readable = dv::admin::read_entry(s.path, s.entry, &s.error, true);
    return entries;
  }
  // The whole tree but the journal (paths relative to the root: "C/CONFIG.SYS").
  std::map<std::string, std::string> tree() const;
};

// The file layer's rewrite of `path` to `bytes`, keeping the old content as `backup` (numbered,
// or a sibling replacing an older one), as the writers make it.
void rewrite_with_backup(const std::string& path, const std::string& bytes, const std::string& backup,
                         bool replace = false);

// The statement writers' rewrite of CONFIG.SYS: the next numbered backup CONFIG.BKn, rotated
// past 9.
void rewrite_config_sys(const std::string& text);

}  // namespace admintest
