#!/usr/bin/env bash
# Unattended Sockets over SNA configuration against its floor, in one hyperfine run:
#   - "/XCIDQLT" with a response file of 50 remote nodes and 50 port modes, on a CONFIG.SYS of
#     100 and of 65 535 lines (its old mode statements spread through filler lines); the run
#     writes QXSTART.CMD, the desktop store and CONFIG.SYS, each once, with their backups;
#   - qlt_floor: a plain program that writes the same three files crash-safely (temporary
#     file, fsync, rename, directory fsync), knowing their text already.
# The workstation is restored before every run. Prints the medians and the ratios.
# Usage: bench/sockets.sh [build directory, default build] [hyperfine options ...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
[ $# -gt 0 ] && shift
program="$build/devadodu"
floor="$build/bench/qlt_floor"
for f in "$program" "$floor"; do
  [ -x "$f" ] || { echo "sockets.sh: $f is not built" >&2; exit 1; }
done
for tool in hyperfine jq; do
  command -v $tool >/dev/null || { echo "sockets.sh: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/dv-bench-qlt-XXXXXX)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY KORVO_ANSWERS KORVO_FAULTS KORVO_CWD KORVO_PROGRAM KORVO_BOOT_DRIVE || true

# The response file: the local node, 50 remote nodes, 50 port modes, the start options.
rsp="$work/QLT.RSP"
{
  printf 'FILE = C:\\SOCKSNA\r\nQuilletLocalNode = 10.67.12.5 255.255.255.0 QXH3 NORDNET\r\n'
  printf 'QuilletLogfileName=C:\\SOCKSNA\\QUILLET.LOG\r\nQuilletAutostart = YES\r\n'
  for i in $(seq 1 50); do printf 'QuilletRemoteNode = 10.%d.0.0 255.255.0.0 QR%02d NET%02d\r\n' $((i + 100)) "$i" "$i"; done
  printf 'QuilletLogFileSize = 200000\r\nQuilletMaxSessions = 30\r\nQuilletTraceOption = LOG\r\nQuilletTraceOption = TCP\r\n'
  printf 'QuilletBufferSize = 4096\r\nQuilletDatagramTimeout = 120\r\nQuilletUseChaining = NO\r\nQuilletDefaultMode = #INTER\r\n'
  for i in $(seq 1 50); do printf 'QuilletPortMode = %d.MODE%02d\r\n' $((i * 7)) "$i"; done
} > "$rsp"

# A CONFIG.SYS of $2 lines at $1 (CR LF): the PATH to the component, old mode statements
# spread through the filler.
make_config() {
  local out=$1 lines=$2
  awk -v n="$lines" 'BEGIN {
    printf "SET PATH=C:\\KORVO;C:\\SOCKSNA;C:\\VELTRO;\r\n"
    step = int(n / 12)
    for (i = 2; i <= n; i++) {
      if (i % step == 0) printf "SET QXMODE%d=OLD%d\r\n", i, i % 100
      else if (i % 3 == 0) printf "DEVICE=C:\\KORVO\\BOOT\\DRIVER%05d.SYS /P:%d\r\n", i, i
      else if (i % 3 == 1) printf "SET VAR%05d=C:\\KORVO\\DIR%05d;C:\\VELTRO\r\n", i, i
      else printf "REM line %d of the workstation configuration\r\n", i
    }
  }' > "$out"
}

restore=""
args=()
for lines in 100 65535; do
  ws="$work/ws$lines"
  mkdir -p "$ws/C/VELTRO" "$ws/C/SOCKSNA" "$ws/C/CID" "$ws/C/KORVO"
  touch "$ws/C/SOCKSNA/QXMAP.EXE" "$ws/C/SOCKSNA/ZIDIZA.EXE"
  cp "$rsp" "$ws/C/CID/QLT.RSP"
  make_config "$work/CONFIG.$lines" "$lines"
  clean="cp $work/CONFIG.$lines $ws/C/CONFIG.SYS && rm -f $ws/C/CONFIG.BK? $ws/C/SOCKSNA/QXSTART.* $ws/C/KORVO/DESKTOP.INI"
  restore+="$clean; "
  # The program's files once, and the floor's from the same texts: they must be the same.
  eval "$clean"
  KORVO_ROOT="$ws" "$program" /XCIDQLT 'C:\CID\QLT.RSP'
  mkdir -p "$work/want$lines" "$work/floor$lines"
  cp "$ws/C/CONFIG.SYS" "$ws/C/SOCKSNA/QXSTART.CMD" "$ws/C/KORVO/DESKTOP.INI" "$work/want$lines/"
  grep -a '^SET QXMODE' "$work/want$lines/CONFIG.SYS" > "$work/modes$lines"
  cp "$work/CONFIG.$lines" "$work/floor$lines/CONFIG.SYS"
  "$floor" "$work/floor$lines/CONFIG.SYS" "$work/modes$lines" "$work/want$lines/QXSTART.CMD" \
    "$work/floor$lines/QXSTART.CMD" "$work/want$lines/DESKTOP.INI" "$work/floor$lines/DESKTOP.INI"
  for f in CONFIG.SYS QXSTART.CMD DESKTOP.INI; do
    cmp -s "$work/want$lines/$f" "$work/floor$lines/$f" || { echo "sockets.sh: $f differs from the floor's on $lines lines" >&2; exit 1; }
  done
  restore+="cp $work/CONFIG.$lines $work/floor$lines/CONFIG.SYS; "
  args+=(--command-name "/XCIDQLT, $lines lines" "KORVO_ROOT=$ws $program /XCIDQLT 'C:\CID\QLT.RSP'"
         --command-name "floor, $lines lines"
         "$floor $work/floor$lines/CONFIG.SYS $work/modes$lines $work/want$lines/QXSTART.CMD $work/floor$lines/QXSTART.CMD $work/want$lines/DESKTOP.INI $work/floor$lines/DESKTOP.INI")
done

hyperfine --warmup 3 --min-runs 20 --prepare "${restore% }" --export-json "$work/qlt.json" "$@" "${args[@]}"

echo
echo "Medians:"
jq -r '.results[] | "  \(.median * 1000 | . * 100 | round / 100) ms  \(.command)"' "$work/qlt.json"
echo "Ratios of /XCIDQLT to the floor:"
for lines in 100 65535; do
  jq -r --arg n "$lines" '
    (.results | map(select(.command | endswith(", " + $n + " lines"))) | map({(.command | split(",")[0]): .median}) | add) as $m
    | "  \($n) lines: \($m["/XCIDQLT"] / $m["floor"] * 100 | round / 100) x"' "$work/qlt.json"
done
