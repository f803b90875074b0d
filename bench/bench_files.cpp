// The line model and the safe rewrite over CONFIG.SYS files of 100, 10 000 and 65 535 lines:
// reading, writing, the line-by-line rewrite the statement writers make, Find_Entry, and
// building a list line by line. Every cost should grow linearly with the number of lines; the
// per-line rate (items_per_second) should stay flat across the sizes.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/parser.h"
#include "notebook/rewrite.h"
#include "platform/files/files.h"

namespace {

std::string g_root;

std::string statement(int i) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "SET VAR_%05d=C:\\VELTRO\\BIN;C:\\VELTRO\\DLL;C:\\KORVO", i);
  return buf;
}

// C:\CONFIG.SYS with `lines` statements, rewritten only when the size changes.
void lay_out(int lines) {
  static int laid = -1;
  if (laid == lines) return;
  std::ofstream out(g_root + "/C/CONFIG.SYS", std::ios::binary | std::ios::trunc);
  for (int i = 0; i < lines; ++i) out << statement(i) << "\r\n";
  laid = lines;
}

void remove_backups() {
  for (char d = '1'; d <= '9'; ++d) std::filesystem::remove(g_root + "/C/CONFIG.BK" + d);
}

void BM_ReadFile(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  lay_out(n);
  for (auto _ : st) {
    dv::File_Description fd;
    dv::Read_File(fd, "C:\\CONFIG.SYS");
    benchmark::DoNotOptimize(fd.entry_count);
  }
  st.SetItemsProcessed(st.iterations() * n);
  st.SetComplexityN(n);
}

void BM_WriteFile(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  lay_out(n);
  dv::File_Description fd;
  dv::Read_File(fd, "C:\\CONFIG.SYS");
  fd.file_name = "C:\\CONFIG.UPD";
  for (auto _ : st) benchmark::DoNotOptimize(dv::Write_File(fd));
  st.SetItemsProcessed(st.iterations() * n);
  st.SetComplexityN(n);
}

// The statement writers' rewrite: the file and its directory locked, numbered backup (from the
// tenth on with the rotation of the nine before it), old lines read back through the lock, each
// line written, the commit.
void BM_SafeRewrite(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  lay_out(n);
  remove_backups();
  for (auto _ : st) {
    std::string pattern = "C:\\CONFIG.BK*";
    int h = dv::open_write(0, "configuration data", "C:\\CONFIG.SYS", &pattern, true);
    auto old = dv::open_read(0, "configuration data", pattern);
    std::string line;
    while (old && old->read_line(line)) dv::mywrite(h, line);
    dv::close_write(h);
  }
  remove_backups();
  st.SetItemsProcessed(st.iterations() * n);
  st.SetComplexityN(n);
}

// The worst case: the key matches only the last line.
void BM_FindEntry(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  lay_out(n);
  dv::File_Description fd;
  dv::Read_File(fd, "C:\\CONFIG.SYS");
  const std::string key = statement(n - 1).substr(0, 14);
  for (auto _ : st) benchmark::DoNotOptimize(dv::Find_Entry(fd, key));
  st.SetItemsProcessed(st.iterations() * n);
  st.SetComplexityN(n);
}

// A key that matches nothing, with blanks and "=" to normalise on every line.
void BM_FindEntryNoMatch(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  dv::File_Description fd;
  for (int i = 0; i < n; ++i) dv::Add_New_Line(fd, "  set   VAR_" + std::to_string(i) + " = C:\\A;  C:\\B ");
  for (auto _ : st) benchmark::DoNotOptimize(dv::Find_Entry(fd, "SET VAR_X="));
  st.SetItemsProcessed(st.iterations() * n);
  st.SetComplexityN(n);
}

// Appending every line of a file: each append numbers only the new line.
void BM_AppendEveryLine(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  for (auto _ : st) {
    dv::File_Description fd;
    for (int i = 0; i < n; ++i) dv::Add_New_Line(fd, "SET VAR=C:\\VELTRO\\BIN");
    benchmark::DoNotOptimize(fd.last_entry);
  }
  st.SetItemsProcessed(st.iterations() * n);
  st.SetComplexityN(n);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(10000)->Arg(65535)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ReadFile)->Apply(sizes);
BENCHMARK(BM_WriteFile)->Apply(sizes);
BENCHMARK(BM_SafeRewrite)->Apply(sizes);
BENCHMARK(BM_FindEntry)->Apply(sizes);
BENCHMARK(BM_FindEntryNoMatch)->Apply(sizes);
BENCHMARK(BM_AppendEveryLine)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/bench_files_XXXXXX";
  if (!::mkdtemp(tmpl)) return 2;
  g_root = tmpl;
  ::mkdir((g_root + "/C").c_str(), 0755);
  ::setenv("KORVO_ROOT", g_root.c_str(), 1);
  std::string err;
  if (!files::init_workstation(&err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(g_root);
  return 0;
}
