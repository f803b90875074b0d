#pragma once
// The one scratch workstation of the tests and fuzz targets: a fresh KORVO_ROOT with its
// drives and a clean set of KORVO_* variables, host-side helpers to lay out and read its
// files, and another process that holds a file locked. Of the program's code only the
// platform layer is called (start() reads the workstation), which every binary carries.
// Tests use it through WorkstationTest (workstation_fixture.h).
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// A fresh temporary directory used as KORVO_ROOT, with one subdirectory per drive letter in
// `drives` (spelled as given, so "c" makes a lower-case drive directory). Every KORVO_*
// variable of the host is cleared while it lives and restored afterwards.
class ScratchRoot {
 public:
  explicit ScratchRoot(std::string_view drives = "C");
  ~ScratchRoot();
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  const std::string& root() const { return root_; }
  // Host path of a workstation path exactly as spelled: "C:\A\b.txt" -> <root>/C/A/b.txt.
  std::string host(std::string_view ws) const;
  // Writes `bytes` to the host file (creating its directories), byte for byte.
  void put(std::string_view ws, std::string_view bytes) const;
  // The host file's bytes, or nothing when it is missing.
  std::optional<std::string> get(std::string_view ws) const;
  bool present(std::string_view ws) const;
  void set_mode(std::string_view ws, mode_t mode) const;
  mode_t mode(std::string_view ws) const;  // permission bits; 0 when missing
  // Names in a host directory of the tree (".", ".." left out), sorted; without the writers'
  // temporaries (".dv-*") unless `temporaries`.
  std::vector<std::string> listing(std::string_view ws_dir, bool temporaries = true) const;
  // Makes the directory (and those above it).
  void make_dir(std::string_view ws) const;
  // Copies the host directory tree `host_dir` into the root (the demo workstation, say).
  void copy_from(const std::string& host_dir) const;
  // Reads the workstation settings afresh for this tree and the KORVO_* variables of the
  // moment (files::init_workstation); false, with the reason in `error`, when it cannot.
  bool start(std::string* error = nullptr) const;

 private:
  std::string root_;
  std::vector<std::pair<std::string, std::string>> saved_env_;
};

// A host file's bytes, "<missing>" when it cannot be read (a file outside a scratch tree).
std::string slurp(const std::string& host);

// Sets (or, with nothing, unsets) a host environment variable for one scope.
class EnvVar {
 public:
  EnvVar(std::string name, std::optional<std::string> value);
  ~EnvVar();
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Another process that holds a flock on a host file, as a program of the workstation that
// has the file open would. The lock is held once the constructor returns (held() tells
// whether the child got it) and until release() or destruction.
class ForeignLock {
 public:
  explicit ForeignLock(const std::string& host_path, bool exclusive = true);
  ~ForeignLock();
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;
  bool held() const { return held_; }
  void release();

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
  bool held_ = false;
};

// Could another process take a flock on the host file right now (without waiting)?
bool other_process_can_lock(const std::string& host_path, bool exclusive = true);

// Runs `body` in a forked child and returns its exit code; a child killed by a signal gives
// 128 plus the signal number, as a shell reports it.
int run_in_child(const std::function<int()>& body);

}  // namespace testsupport
