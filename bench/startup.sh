#!/usr/bin/env bash
# Whole-process start-up timings with hyperfine, as medians:
#   - an interactive run on the offscreen platform, from exec to the main window shown with
#     its focus set (KORVO_QUIT_AFTER_SHOW=1 ends the run right there, as if closed at once);
#   - unattended runs: "/X" (the whole unattended path with nothing to do) and "/XCIDSIP"
#     with the example response file (reads it and rewrites CONFIG.SYS; the workstation is
#     restored before every run);
#   - a bare C++ program (an empty main linked with the C++ runtime), the floor of unattended
#     runs (the program loads Qt from libdevadodu-qt.so only when it starts interactively), and
#     the same linked with Qt Widgets, the floor of interactive ones.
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
if pkg-config --exists Qt6Widgets 2>/dev/null; then
  printf '#include <QApplication>\nint main(int argc, char** argv) { if (argc > 99) QApplication app(argc, argv); return 0; }\n' \
    > "$work/bare_qt.cpp"
  ${CXX:-g++} -O2 -fPIC -std=c++20 -o "$work/bare_qt" "$work/bare_qt.cpp" $(pkg-config --cflags --libs Qt6Widgets)
  floors+=(--command-name "bare C++ program linked with Qt Widgets" "$work/bare_qt")
fi

export KORVO_ROOT="$ws"
unset DISPLAY WAYLAND_DISPLAY KORVO_ANSWERS KORVO_FAULTS KORVO_CWD KORVO_PROGRAM KORVO_BOOT_DRIVE || true

restore="cp $work/CONFIG.SYS.pristine $ws/C/CONFIG.SYS && rm -f $ws/C/CONFIG.BK?"
hyperfine --shell=none --warmup 3 --min-runs 20 --export-json "$work/startup.json" "$@" \
  --command-name "interactive start (offscreen, to the main window shown)" \
  "env QT_QPA_PLATFORM=offscreen KORVO_QUIT_AFTER_SHOW=1 $program" \
  --command-name "unattended /X" \
  "$program /X" \
  "${floors[@]}"
hyperfine --warmup 3 --min-runs 20 --export-json "$work/sip.json" "$@" \
  --prepare "$restore" \
  --command-name "unattended /XCIDSIP C:\\CID\\SIP.RSP" \
  "$program /XCIDSIP 'C:\\CID\\SIP.RSP'"

echo
echo "Medians:"
jq -s -r '[.[].results[]] | .[] | "  \(.median * 1000 | . * 10 | round / 10) ms  \(.command)"' \
  "$work/startup.json" "$work/sip.json"
