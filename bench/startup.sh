#!/usr/bin/env bash
# Whole-process start-up timings with hyperfine, as medians:
#   - interactive runs on the offscreen platform, one for every way of starting that shows
#     pages, from exec to the main window shown with its focus set (KORVO_QUIT_AFTER_SHOW=1
#     ends the run right there, as if closed at once), each against its floor: a bare Qt
#     window with as many pages of typical controls, shown until its first paint
#     (bench/window_floor.cpp); the ratio of the two is the program's own cost;
#   - unattended runs: "/X" (the whole unattended path with nothing to do) and "/XCIDSIP"
#     with the example response file (reads it and rewrites CONFIG.SYS; the workstation is
#     restored before every run);
#   - a bare C++ program (an empty main linked with the C++ runtime), the floor of unattended
#     runs (the program loads Qt from libdevadodu-qt.so only when it starts interactively), and
#     the same linked with Qt Widgets.
# The interactive runs and their floors take turns, ROUNDS (default 8) rounds of RUNS (default
# 4) runs each, so that a load on the machine that comes and goes weighs on both alike.
# Usage: bench/startup.sh [build directory, default build] [hyperfine options ...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
[ $# -gt 0 ] && shift
program="$build/devadodu"
[ -x "$program" ] || { echo "startup.sh: $program is not built" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "startup.sh: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }

work=$(mktemp -d /tmp/dv-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
ws="$work/ws"
cp -a "$here/examples/workstation" "$ws"
if [ -f "$build/DEVADODU.HLP" ]; then
  cp "$build/DEVADODU.HLP" "$ws/C/VELTRO/"
else
  cat "$here"/src/resources/help/*.hlp > "$ws/C/VELTRO/DEVADODU.HLP"
fi
cp "$ws/C/CONFIG.SYS" "$work/CONFIG.SYS.pristine"

printf 'int main() { return 0; }\n' > "$work/bare.cpp"
${CXX:-g++} -O2 -o "$work/bare" "$work/bare.cpp"
floors=(--command-name "bare C++ program" "$work/bare")
pkg-config --exists Qt6Widgets || { echo "startup.sh: Qt 6 Widgets is missing (pkg-config Qt6Widgets)" >&2; exit 1; }
printf '#include <QApplication>\nint main(int argc, char** argv) { if (argc > 99) QApplication app(argc, argv); return 0; }\n' \
  > "$work/bare_qt.cpp"
${CXX:-g++} -O2 -fPIC -std=c++20 -o "$work/bare_qt" "$work/bare_qt.cpp" $(pkg-config --cflags --libs Qt6Widgets)
floors+=(--command-name "bare C++ program linked with Qt Widgets" "$work/bare_qt")
${CXX:-g++} -O2 -fPIC -std=c++20 -o "$work/window_floor" "$here/bench/window_floor.cpp" $(pkg-config --cflags --libs Qt6Widgets)

export KORVO_ROOT="$ws"
unset DISPLAY WAYLAND_DISPLAY KORVO_ANSWERS KORVO_FAULTS KORVO_CWD KORVO_PROGRAM KORVO_BOOT_DRIVE || true

restore="cp $work/CONFIG.SYS.pristine $ws/C/CONFIG.SYS && rm -f $ws/C/CONFIG.BK?"

# Every way of starting that shows pages, with the number of pages its notebook holds on the
# example workstation (all three components are installed there).
starts=("|17" "/QLT|6" "/SGW|6" "/SIP|4" "/MRV|7" "/CIDQLT|7" "/CIDSIPV2|5" "/CIDMRV|8" "/CIDLFW|1")
interactive=()
declare -A floor_of
for s in "${starts[@]}"; do
  sw=${s%%|*} pages=${s##*|}
  unit=pages; [ "$pages" = 1 ] && unit=page
  interactive+=(--command-name "interactive ${sw:-(no switch)}, $pages $unit"
                "env QT_QPA_PLATFORM=offscreen KORVO_QUIT_AFTER_SHOW=1 XDG_RUNTIME_DIR=$work/run $program $sw")
  [ -n "${floor_of[$pages]:-}" ] && continue
  floor_of[$pages]=1
  interactive+=(--command-name "bare Qt window, $pages $unit"
                "env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run $work/window_floor $pages")
done
mkdir -m 700 "$work/run"
rounds=${ROUNDS:-8}
for ((r = 1; r <= rounds; r++)); do
  hyperfine --shell=none --warmup 1 --runs "${RUNS:-4}" --style none --export-json "$work/round$r.json" "$@" \
    "${interactive[@]}" >/dev/null
done
hyperfine --shell=none --warmup 3 --min-runs 20 --export-json "$work/startup.json" "$@" \
  --command-name "unattended /X" \
  "$program /X" \
  "${floors[@]}"
hyperfine --warmup 3 --min-runs 20 --export-json "$work/sip.json" "$@" \
  --prepare "$restore" \
  --command-name "unattended /XCIDSIP C:\\CID\\SIP.RSP" \
  "$program /XCIDSIP 'C:\\CID\\SIP.RSP'"

echo
echo "Interactive starts, medians of all rounds, against a bare Qt window with as many pages"
echo "(CPU: mean user and system time, the ratio that a loaded machine blurs least):"
jq -s -r '
  def median: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def ms: . * 10000 | round / 10;
  [.[].results[]] | group_by(.command)
  | map({command: .[0].command, median: ([.[].times[]] | median), cpu: (map(.user + .system) | add / length)})
  | . as $all
  | map(select(.command | startswith("interactive"))) | .[]
  | (.command | capture("(?<pages>[0-9]+ pages?)$").pages) as $p
  | ($all[] | select(.command == "bare Qt window, \($p)")) as $floor
  | "  \(.median | ms) ms  floor \($floor.median | ms) ms  \(.median / $floor.median * 100 | round / 100)x" +
    "  (CPU \(.cpu / $floor.cpu * 100 | round / 100)x)  \(.command)"' \
  "$work"/round*.json
echo "Other runs, medians:"
jq -s -r '[.[].results[]] | .[] | "  \(.median * 1000 | . * 10 | round / 10) ms  \(.command)"' \
  "$work/startup.json" "$work/sip.json"
