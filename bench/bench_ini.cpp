// INI parser costs against file size: one component INI call's worth of work (open and
// parse, update one value, close and rewrite) on files of 1 KB, 100 KB and 10 MB, plus the
// pure parse and serialise without file access. Every cost should grow linearly with the
// size: compare the per-byte rates across sizes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ini/protpars.h"
#include "platform/files/files.h"

namespace {

// A PROTOCOL.INI-like file of about `bytes` bytes: sections of a dozen indented entries,
// with comments and blank lines; section "LAST" ends it, so lookups walk the whole file.
std::string make_ini(size_t bytes) {
  std::string out = "; generated for the benchmark\r\n\r\n";
  for (int s = 0; out.size() < bytes; ++s) {
    out += "[SECTION_" + std::to_string(s) + "_nif]\r\n";
    out += "   ; driver settings\r\n";
    for (int k = 0; k < 12; ++k)
      out += "   Key" + std::to_string(k) + " = value_" + std::to_string(s * 12 + k) + "\r\n";
    out += "   Quoted = \"a b c\"\r\n\r\n";
  }
  out += "[LAST]\r\n   Target = old\r\n";
  return out;
}

const size_t kSizes[] = {1 << 10, 100 << 10, 10 << 20};

std::string g_root;

std::string ws_path(size_t size) { return "C:\\BENCH\\P" + std::to_string(size) + ".INI"; }
std::string host_path(size_t size) { return g_root + "/C/BENCH/P" + std::to_string(size) + ".INI"; }

// Open, update the last section's value, close: the file is parsed and rewritten once.
void BM_OpenUpdateClose(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::string text = make_ini(size);
  std::ofstream(host_path(size), std::ios::binary) << text;
  const std::string path = ws_path(size);
  int flip = 0;
  for (auto _ : state) {
    dv::ProtocolIniFile* h = nullptr;
    if (dv::OpenProtocolIni(path, &h) != dv::ini_rc::ok) state.SkipWithError("open");
    if (dv::UpdateProtocolIniValue(h, "last", "target", (flip ^= 1) ? "one" : "two") != dv::ini_rc::ok)
      state.SkipWithError("update");
    if (dv::CloseProtocolIni(h) != dv::ini_rc::ok) state.SkipWithError("close");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Open and close with a lookup only: parsed, never rewritten.
void BM_OpenGetClose(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::string text = make_ini(size);
  std::ofstream(host_path(size), std::ios::binary) << text;
  const std::string path = ws_path(size);
  std::string out;
  for (auto _ : state) {
    dv::ProtocolIniFile* h = nullptr;
    if (dv::OpenProtocolIni(path, &h) != dv::ini_rc::ok) state.SkipWithError("open");
    if (dv::GetProtocolIniValue(h, "LAST", "Target", out, 1024) != dv::ini_rc::ok) state.SkipWithError("get");
    dv::CloseProtocolIni(h);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The model alone: parse, update, serialise.
void BM_ParseUpdateSerialize(benchmark::State& state) {
  const std::string text = make_ini(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    dv::ProtocolIniFile f;
    if (dv::ini_model::parse(text, f) != dv::ini_rc::ok) state.SkipWithError("parse");
    dv::ini_model::update(f, "LAST", "Added", "x");
    std::string out = dv::ini_model::serialize(f);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void sizes(benchmark::internal::Benchmark* b) {
  for (size_t s : kSizes) b->Arg(static_cast<int64_t>(s));
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_OpenUpdateClose)->Apply(sizes);
BENCHMARK(BM_OpenGetClose)->Apply(sizes);
BENCHMARK(BM_ParseUpdateSerialize)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
  // A scratch workstation of our own, so the benchmark never touches a real one.
  char tmpl[] = "/tmp/bench_ini_XXXXXX";
  if (!::mkdtemp(tmpl)) return 2;
  g_root = tmpl;
  std::filesystem::create_directories(g_root + "/C/BENCH");
  ::setenv("KORVO_ROOT", tmpl, 1);
  std::string err;
  if (!files::init_workstation(&err)) return 2;

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(g_root, ec);
  return 0;
}
