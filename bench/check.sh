#!/usr/bin/env bash
# --check against the real unattended run on the same inputs, in one hyperfine run, for every
# component on copies of the demo workstation (restored before every run):
#   - /XCIDQLT, /XCIDSGW with examples/responses/QLT.RSP, /XCIDSIP with SIP.RSP, /XCIDMRV with
#     MRV.RSP, and /XTRBDEL;
#   - /XCIDSIP on a CONFIG.SYS of 65 535 lines, where the diff has most to do.
# Each check runs as "--check --json" (the diff, the hashes and the JSON as the Ansible module
# asks for them) and as "--check" (the text form, no hashes), its output thrown away as
# hyperfine does, its exit code 3 (changes only) taken as success. The aim: a check costs at most 1.5 times
# the real run. Prints the medians and the ratio of each check to its run.
# Usage: bench/check.sh [build directory, default build] [hyperfine options ...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
[ $# -gt 0 ] && shift
program="$build/devadodu"
[ -x "$program" ] || { echo "check.sh: $program is not built" >&2; exit 1; }
for tool in hyperfine jq awk; do
  command -v $tool >/dev/null || { echo "check.sh: $tool is missing (scripts/deps installs it)" >&2; exit 1; }
done
unset DISPLAY WAYLAND_DISPLAY KORVO_ANSWERS KORVO_FAULTS KORVO_CWD KORVO_PROGRAM KORVO_BOOT_DRIVE KORVO_CS_KEYWORD || true

work=$(mktemp -d /tmp/dv-bench-check-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -a "$here/examples/workstation" "$work/pristine"
mkdir -p "$work/pristine/C/CID"
cp "$here"/examples/responses/*.RSP "$work/pristine/C/CID/"
# The big workstation: the demo with 65 535 more lines in its CONFIG.SYS.
cp -a "$work/pristine" "$work/pristine-big"
awk 'BEGIN { for (i = 1; i <= 65535; i++) printf "REM filler line %d of the workstation configuration\r\n", i }' \
  >> "$work/pristine-big/C/CONFIG.SYS"

ws="$work/ws"
restore="rm -rf '$ws' && cp -a '$work/pristine' '$ws'"
restore_big="rm -rf '$ws' && cp -a '$work/pristine-big' '$ws'"

# Name, arguments as a shell reads them, how the workstation is laid out before each run.
runs=(
  "QLT|/XCIDQLT 'C:\\CID\\QLT.RSP'|$restore"
  "SGW|/XCIDSGW 'C:\\CID\\QLT.RSP'|$restore"
  "SIP|/XCIDSIP 'C:\\CID\\SIP.RSP'|$restore"
  "MRV|/XCIDMRV 'C:\\CID\\MRV.RSP'|$restore"
  "TRBDEL|/XTRBDEL|$restore"
  "SIP 65535 lines|/XCIDSIP 'C:\\CID\\SIP.RSP'|$restore_big"
)
results=()
for r in "${runs[@]}"; do
  IFS='|' read -r name args prep <<<"$r"
  # A check must say what the run then does before anything is timed.
  eval "$prep"
  report=$(eval "KORVO_ROOT='$ws' '$program' --check --json $args" 2>/dev/null) || [ $? -eq 3 ] ||
    { echo "check.sh: the check of $name did not end with 3 (changes only)" >&2; exit 1; }
  jq -e '.changed' <<<"$report" >/dev/null || { echo "check.sh: the check of $name says nothing would change" >&2; exit 1; }
  out="$work/$(echo "$name" | tr ' /' '__').json"
  hyperfine --warmup 3 --min-runs 20 --prepare "$prep" --export-json "$out" "$@" \
    --command-name "run $name" "KORVO_ROOT=$ws $program $args" \
    --command-name "check $name" "KORVO_ROOT=$ws $program --check --json $args; [ \$? -eq 3 ]" \
    --command-name "text $name" "KORVO_ROOT=$ws $program --check $args; [ \$? -eq 3 ]"
  results+=("$out")
done

echo
echo "Medians and ratios to the run (the aim: at most 1.5):"
for out in "${results[@]}"; do
  jq -r '(.results | map({(.command | split(" ")[0]): .median}) | add) as $m
    | (.results[0].command | sub("^run "; "")) as $name
    | "  \($name): run \($m["run"] * 1000 | . * 100 | round / 100) ms; --check --json \($m["check"] * 1000 | . * 100 | round / 100) ms, \($m["check"] / $m["run"] * 100 | round / 100) x; --check \($m["text"] * 1000 | . * 100 | round / 100) ms, \($m["text"] / $m["run"] * 100 | round / 100) x"' "$out"
done
