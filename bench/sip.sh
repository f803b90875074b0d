#!/usr/bin/env bash
# Unattended SNA over TCP/IP configuration against its floors, in one hyperfine run:
#   - "/XCIDSIP" with the example response file on a CONFIG.SYS of 100 and of 65 535 lines
#     (the nine statements spread through filler lines; the workstation is restored and the
#     numbered backup removed before every run);
#   - "floor": bench/sip_floor.cpp, the same nine replacements made crash-safe the plainest way
#     (temporary file, fsync, hard-link backup, rename, directory fsync), the target to keep
#     /XCIDSIP within 1.5 times of;
#   - "cp" of the same CONFIG.SYS: the floor of reading and writing the file;
#   - "sed" making the same nine replacements: a text tool doing the same edit.
# Prints the medians and the ratios of /XCIDSIP to the floor, to cp and to sed.
# Usage: bench/sip.sh [build directory, default build] [hyperfine options ...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
[ $# -gt 0 ] && shift
program="$build/devadodu"
[ -x "$program" ] || { echo "sip.sh: $program is not built" >&2; exit 1; }
for tool in hyperfine jq c++; do
  command -v $tool >/dev/null || { echo "sip.sh: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/dv-bench-sip-XXXXXX)
trap 'rm -rf "$work"' EXIT
floor="$work/sip_floor"
c++ -std=c++20 -O2 -o "$floor" "$here/bench/sip_floor.cpp"
unset DISPLAY WAYLAND_DISPLAY KORVO_ANSWERS KORVO_FAULTS KORVO_CWD KORVO_PROGRAM KORVO_BOOT_DRIVE || true

statements=(
  "SET SNASUFFIX=OLD.EXAMPLE" "SET CRITICAL_WS=NO" "SET CONNWAIT_SECS=45" "SET CONN_RETRY_SECS=100"
  "SET MPTN_WELL_KNOWN_PORT=2005" "SET TCPWAIT_MINS=10" "SET UNACKED_DG_RETRY_SECS=20"
  "SET UNSENT_DG_RETRY_SECS=5" "SET INACTIVITY_TIMER_SECS=60")

# A CONFIG.SYS of $2 lines at $1 (CR LF), the nine statements at evenly spread places.
make_config() {
  local out=$1 lines=$2
  awk -v n="$lines" -v stmts="$(printf '%s|' "${statements[@]}")" 'BEGIN {
    k = split(stmts, s, "|") - 1
    step = int(n / (k + 1)); j = 1
    for (i = 1; i <= n; i++) {
      if (j <= k && i == j * step) { printf "%s\r\n", s[j]; j++ }
      else if (i % 3 == 0) printf "DEVICE=C:\\KORVO\\BOOT\\DRIVER%05d.SYS /P:%d\r\n", i, i
      else if (i % 3 == 1) printf "SET VAR%05d=C:\\KORVO\\DIR%05d;C:\\VELTRO\r\n", i, i
      else printf "REM line %d of the workstation configuration\r\n", i
    }
  }' > "$out"
}

# The same nine replacements the response file makes.
sed_script="$work/sip.sed"
cat > "$sed_script" <<'EOF'
s/^SET SNASUFFIX=.*/SET SNASUFFIX=SNA.NORDWERK.EXAMPLE\r/
s/^SET CRITICAL_WS=.*/SET CRITICAL_WS=YES\r/
s/^SET CONNWAIT_SECS=.*/SET CONNWAIT_SECS=60\r/
s/^SET CONN_RETRY_SECS=.*/SET CONN_RETRY_SECS=600\r/
s/^SET MPTN_WELL_KNOWN_PORT=.*/SET MPTN_WELL_KNOWN_PORT=397\r/
s/^SET TCPWAIT_MINS=.*/SET TCPWAIT_MINS=20\r/
s/^SET UNACKED_DG_RETRY_SECS=.*/SET UNACKED_DG_RETRY_SECS=30\r/
s/^SET UNSENT_DG_RETRY_SECS=.*/SET UNSENT_DG_RETRY_SECS=3\r/
s/^SET INACTIVITY_TIMER_SECS=.*/SET INACTIVITY_TIMER_SECS=120\r/
EOF

restore=""
args=()
for lines in 100 65535; do
  ws="$work/ws$lines"
  mkdir -p "$ws/C/VELTRO" "$ws/C/CID" "$work/floor$lines"
  make_config "$work/CONFIG.$lines" "$lines"
  cp "$here/examples/responses/SIP.RSP" "$ws/C/CID/SIP.RSP"
  restore+="cp $work/CONFIG.$lines $ws/C/CONFIG.SYS && rm -f $ws/C/CONFIG.BK? $work/out.$lines; "
  restore+="cp $work/CONFIG.$lines $work/floor$lines/CONFIG.SYS && rm -f $work/floor$lines/CONFIG.BK1; "
  # The result must be the edit it claims to be, before anything is timed.
  cp "$work/CONFIG.$lines" "$ws/C/CONFIG.SYS"
  KORVO_ROOT="$ws" "$program" /XCIDSIP 'C:\CID\SIP.RSP'
  sed -f "$sed_script" "$work/CONFIG.$lines" > "$work/sed.$lines"
  cmp -s "$ws/C/CONFIG.SYS" "$work/sed.$lines" || { echo "sip.sh: /XCIDSIP and sed disagree on $lines lines" >&2; exit 1; }
  cp "$work/CONFIG.$lines" "$work/floor$lines/CONFIG.SYS"
  rm -f "$work/floor$lines/CONFIG.BK1"
  "$floor" "$work/floor$lines"
  cmp -s "$work/floor$lines/CONFIG.SYS" "$work/sed.$lines" || { echo "sip.sh: the floor and sed disagree on $lines lines" >&2; exit 1; }
  args+=(--command-name "/XCIDSIP, $lines lines" "KORVO_ROOT=$ws $program /XCIDSIP 'C:\CID\SIP.RSP'"
         --command-name "floor, $lines lines" "$floor $work/floor$lines"
         --command-name "cp, $lines lines" "cp $work/CONFIG.$lines $work/out.$lines"
         --command-name "sed, $lines lines" "sed -f $sed_script $work/CONFIG.$lines > $work/out.$lines")
done

hyperfine --warmup 3 --min-runs 20 --prepare "${restore% }" --export-json "$work/sip.json" "$@" "${args[@]}"

echo
echo "Medians:"
jq -r '.results[] | "  \(.median * 1000 | . * 100 | round / 100) ms  \(.command)"' "$work/sip.json"
echo "Ratios of /XCIDSIP:"
for lines in 100 65535; do
  jq -r --arg n "$lines" '
    (.results | map(select(.command | endswith(", " + $n + " lines"))) | map({(.command | split(",")[0]): .median}) | add) as $m
    | "  \($n) lines: \($m["/XCIDSIP"] / $m["floor"] * 100 | round / 100) x floor, \($m["/XCIDSIP"] / $m["cp"] * 100 | round / 100) x cp, \($m["/XCIDSIP"] / $m["sed"] * 100 | round / 100) x sed"' \
    "$work/sip.json"
done
