#!/usr/bin/env bash
# Every unattended switch against the least crash-safe work for the same end state, side by
# side in one hyperfine run:
#   - /XCIDSIP, /XCIDQLT, /XCIDSGW, /XCIDMRV (examples/responses) and /XTRBDEL on the demo
#     workstation with CONFIG.SYS and STARTUP.CMD of 100 and of 65 535 lines (filler lines
#     spread between the demo's own);
#   - tx_floor (bench/tx_floor.cpp) doing the same run as one transaction: the same files
#     written, the same backups (as hard links), a journal entry synced before the first
#     replace, one sync per directory touched.
# What a run changes is learnt from the program itself: "--check --json" on one copy names
# the files, their hashes and the backups; a real run on another copy gives the new bytes,
# and the floor's result on a third copy must be that run's, file for file. Every timed run
# starts from a fresh copy. Then, one run each on fresh copies: system calls (strace -f -c)
# and peak memory (/usr/bin/time -f %M).
# Targets: time <= 1.3 x the floor's, system calls <= 2 x the floor's, peak memory <= 3 x the
# largest file the run reads or writes plus the program's baseline: the peak of the same
# switch on the demo workstation as it is (its files a few KiB), which holds what the run
# costs whatever the files' size (the code it runs, the libraries, its tables).
# Usage: bench/tx.sh [--enforce] [--rounds N] [build directory, default build] [hyperfine options ...]
#   --enforce  exit 1 when a target is missed (without it the table only marks the miss)
#   --rounds N hyperfine runs every command in N rounds (default 3), the medians taken over
#              all runs of all rounds: a busy spell of the disk then falls on the program and
#              its floor alike, not on whichever ran during it
# TMPDIR should be on a real disk file system: on tmpfs every fsync is free.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
enforce=0 rounds=3
while [ $# -gt 0 ]; do
  case $1 in
    --enforce) enforce=1; shift ;;
    --rounds) rounds=$2; shift 2 ;;
    *) break ;;
  esac
done
build=${1:-$here/build}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- --warmup 3 --min-runs 20
program="$build/devadodu"
floor="$build/bench/tx_floor"
for f in "$program" "$floor"; do
  [ -x "$f" ] || { echo "tx.sh: $f is not built" >&2; exit 1; }
done
for tool in hyperfine jq strace awk sha256sum; do
  command -v $tool >/dev/null || { echo "tx.sh: $tool is missing (scripts/deps installs it)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "tx.sh: /usr/bin/time is missing (scripts/deps installs it)" >&2; exit 1; }
unset DISPLAY WAYLAND_DISPLAY KORVO_ANSWERS KORVO_FAULTS KORVO_CWD KORVO_PROGRAM KORVO_BOOT_DRIVE KORVO_CS_KEYWORD || true

work=$(mktemp -d "${TMPDIR:-/tmp}/dv-bench-tx-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fstype=$(df --output=fstype "$work" | tail -1)
[ "$fstype" != tmpfs ] || echo "tx.sh: $work is on tmpfs: syncs cost nothing there" >&2

switches=("/XCIDSIP SIP.RSP" "/XCIDQLT QLT.RSP" "/XCIDSGW QLT.RSP" "/XCIDMRV MRV.RSP" "/XTRBDEL")
sizes=(100 65535)

# $1 padded to $2 lines: filler spread evenly after the lines that are no REM and not the last,
# so that no comment is parted from the statement it belongs to. $3: the filler's kind.
pad() {
  local file=$1 lines=$2 kind=$3
  awk -v n="$lines" -v kind="$kind" '
    { line[NR] = $0 }
    END {
      for (i = 1; i < NR; i++) if (toupper(line[i]) !~ /^REM/) spot[++k] = i
      fill = n - NR; done = 0; j = 0; s = 1
      for (i = 1; i <= NR; i++) {
        print line[i]
        if (s <= k && spot[s] == i) {
          upto = int(fill * s / k)
          for (; done < upto; done++) {
            x = done + 1
            if (kind == "config") {
              if (x % 3 == 0) printf "DEVICE=C:\\KORVO\\BOOT\\DRV%05d.SYS /P:%d\r\n", x, x
              else if (x % 3 == 1) printf "RUN=C:\\KORVO\\SYSTEM\\SRV%05d.EXE\r\n", x
              else printf "REM filler line %d of the workstation configuration\r\n", x
            } else {
              if (x % 2 == 0) printf "ECHO start-up step %d\r\n", x
              else printf "REM filler line %d of the start-up commands\r\n", x
            }
          }
          s++
        }
      }
    }' "$file" > "$file.padded"
  mv "$file.padded" "$file"
  [ "$(wc -l < "$file")" -eq "$lines" ] || { echo "tx.sh: $file is not $lines lines" >&2; exit 1; }
}

cp -a "$here/examples/workstation" "$work/pristine-demo"
mkdir -p "$work/pristine-demo/C/CID"
cp "$here"/examples/responses/*.RSP "$work/pristine-demo/C/CID/"
for lines in "${sizes[@]}"; do
  p="$work/pristine$lines"
  cp -a "$work/pristine-demo" "$p"
  pad "$p/C/CONFIG.SYS" "$lines" config
  pad "$p/C/STARTUP.CMD" "$lines" startup
done

# Host path beneath $1 of the workstation path $2 (C:\VELTRO\TARBO.INI), names matched
# without regard to case; a last component that is not there keeps its spelling.
host_rel() {
  local root=$1 ws=$2 rel dir part found
  rel=${ws:0:1}
  dir=$(find "$root" -mindepth 1 -maxdepth 1 -iname "$rel" -printf '%f\n' | head -1)
  rel=${dir:-$rel}
  # shellcheck disable=SC2141 # the separator of workstation paths
  IFS='\' read -r -a parts <<< "${ws:3}"
  for part in "${parts[@]}"; do
    found=$(find "$root/$rel" -mindepth 1 -maxdepth 1 -iname "$part" -printf '%f\n' 2>/dev/null | head -1)
    rel="$rel/${found:-$part}"
  done
  printf '%s\n' "$rel"
}

# The files below $1 that differ between the trees $1 and $2 (changed, made or gone), as
# paths relative to them, sorted; the journal directory left out.
changed_files() {
  (cd "$1" && find . -type f ! -path '*/DEVADODU.JNL/*' -printf '%P\n'; cd "$2" && find . -type f ! -path '*/DEVADODU.JNL/*' -printf '%P\n') |
    sort -u | while read -r f; do cmp -s "$1/$f" "$2/$f" 2>/dev/null || printf '%s\n' "$f"; done
}

fresh="$work/fresh"
printf '#!/bin/sh\nrm -rf "%s/run" && cp -a "$1" "%s/run"\n' "$work" "$work" > "$fresh"
chmod +x "$fresh"
run="$work/run"
export KORVO_ROOT="$run"

# Learn each run, build the floor's plan, and hold the floor's result to the program's.
keys=()
declare -A cmd_program cmd_floor argv_of pristine_of largest
for lines in "${sizes[@]}"; do
  p="$work/pristine$lines"
  for s in "${switches[@]}"; do
    read -r sw rsp <<< "$s"
    key="${sw#/}-$lines"
    keys+=("$key")
    argv=("$sw")
    [ -z "${rsp:-}" ] || argv+=("C:\\CID\\$rsp")
    cmd_program[$key]="$program $sw${rsp:+ 'C:\\CID\\$rsp'}"
    argv_of[$key]=$(printf '%s\t' "${argv[@]}")
    pristine_of[$key]=$p
    d="$work/$key"
    mkdir -p "$d/new"

    "$fresh" "$p"
    rc=0; "$program" --check --json "${argv[@]}" > "$d/check.json" 2> "$d/check.err" || rc=$?
    [ "$rc" -eq 3 ] || { echo "tx.sh: $sw --check on $lines lines: exit $rc, not 3 (changes only)" >&2; cat "$d/check.err" >&2; exit 1; }
    "$fresh" "$p"
    rc=0; "$program" "${argv[@]}" 2> "$d/run.err" || rc=$?
    [ "$rc" -eq 0 ] || { echo "tx.sh: $sw on $lines lines: exit $rc" >&2; cat "$d/run.err" >&2; exit 1; }
    rm -rf "$d/done" && mv "$run" "$d/done"

    jdir=$(cd "$d/done" && find . -type d -iname DEVADODU.JNL -printf '%P\n' | head -1)
    [ -n "$jdir" ] || { echo "tx.sh: $sw on $lines lines left no journal entry" >&2; exit 1; }
    {
      printf 'root\t%s\njournal\t%s\n' "$run" "$jdir"
      for a in "${argv[@]}"; do printf 'arg\t%s\n' "$a"; done
    } > "$d/plan"

    # The changes: TAB-separated action, host path, old hash, new hash, backup_of.
    jq -r '.changes[] | [.action, .path, (.old_sha256 // "-"), (.new_sha256 // "-"), (.backup_of // "-")] | join("\t")' \
      "$d/check.json" > "$d/changes.tsv"
    declare -A rel_of=() old_of=() backup=() is_backup=()
    while IFS=$'\t' read -r action ws old new of; do
      r=$(host_rel "$d/done" "$ws")
      [ -e "$d/done/$r" ] || [ -e "$p/$r" ] || r=$(host_rel "$p" "$ws")
      rel_of[$ws]=$r
      [ "$action" = create ] || old_of[$ws]=$old
    done < "$d/changes.tsv"
    # A file made with the old bytes of a file the run replaces is that file's backup: named
    # so by the check, or holding them beside it.
    while IFS=$'\t' read -r action ws old new of; do
      [ "$action" = create ] || continue
      target=""
      if [ "$of" != - ]; then
        target=$of
      else
        for o in "${!old_of[@]}"; do
          if [ "${old_of[$o]}" = "$new" ] && [ "$(dirname "${rel_of[$o]}")" = "$(dirname "${rel_of[$ws]}")" ]; then target=$o; fi
        done
      fi
      if [ -n "$target" ]; then backup[$target]=${rel_of[$ws]}; is_backup[$ws]=1; fi
    done < "$d/changes.tsv"
    big=0
    [ -z "${rsp:-}" ] || big=$(stat -c %s "$p/C/CID/$rsp")
    n=0
    while IFS=$'\t' read -r action ws old new of; do
      [ -z "${is_backup[$ws]:-}" ] || continue
      r=${rel_of[$ws]}
      for f in "$p/$r" "$d/done/$r"; do
        [ ! -f "$f" ] || { sz=$(stat -c %s "$f"); [ "$sz" -le "$big" ] || big=$sz; }
      done
      case $action in
        modify|create)
          n=$((n + 1))
          cp "$d/done/$r" "$d/new/$n"
          [ "$(sha256sum < "$d/new/$n" | cut -d' ' -f1)" = "$new" ] ||
            { echo "tx.sh: $sw on $lines lines: $ws does not hold what --check said it would" >&2; exit 1; }
          if [ "$action" = modify ]; then printf 'modify\t%s\t%s\t%s\n' "$r" "$d/new/$n" "${backup[$ws]:--}"
          else printf 'create\t%s\t%s\n' "$r" "$d/new/$n"; fi ;;
        remove) printf 'remove\t%s\t%s\n' "$r" "${backup[$ws]:--}" ;;
        *) echo "tx.sh: $sw: unknown action $action" >&2; exit 1 ;;
      esac
    done < "$d/changes.tsv" >> "$d/plan"
    largest[$key]=$big
    unset rel_of old_of backup is_backup

    # The check must have named every file the run changed, and the floor must end where
    # the run ended.
    want=$(cut -f2 "$d/changes.tsv" | while read -r ws; do host_rel "$d/done" "$ws"; done | sort)
    [ "$want" = "$(changed_files "$p" "$d/done")" ] ||
      { echo "tx.sh: $sw on $lines lines: --check and the run disagree on the files changed" >&2; exit 1; }
    "$fresh" "$p"
    "$floor" "$d/plan"
    [ -z "$(changed_files "$run" "$d/done")" ] ||
      { echo "tx.sh: $sw on $lines lines: the floor's result differs from the run's:" >&2; changed_files "$run" "$d/done" >&2; exit 1; }
    [ "$(find "$run/$jdir" -type f | wc -l)" -eq 1 ] || { echo "tx.sh: the floor left no journal entry" >&2; exit 1; }
    cmd_floor[$key]="$floor $d/plan"
  done
done

# The timings, all in one hyperfine run, each run on a fresh copy.
args=()
for key in "${keys[@]}"; do
  args+=(--prepare "$fresh ${pristine_of[$key]}" --command-name "$key program" "${cmd_program[$key]}"
         --prepare "$fresh ${pristine_of[$key]}" --command-name "$key floor" "${cmd_floor[$key]}")
done
for r in $(seq 1 "$rounds"); do
  echo "Round $r of $rounds"
  hyperfine --shell=none --export-json "$work/tx$r.json" "$@" "${args[@]}"
done
median_ms() {
  jq -s -r --arg c "$1" '[.[].results[] | select(.command == $c) | .times[]] | sort
    | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end * 1000' \
    "$work"/tx[0-9]*.json
}

# System calls of one fresh run; peak memory, the least of five fresh runs.
calls() {  # total calls and syncs of the command "$@"
  strace -f -c -o "$work/strace.txt" "$@" > /dev/null 2>&1
  awk '$NF == "total" { t = $4 } $NF ~ /^(fsync|fdatasync|syncfs|sync_file_range)$/ { s += $4 } END { print t + 0, s + 0 }' "$work/strace.txt"
}
peak_once() {  # peak RSS in KiB of "$@" on a fresh copy of $1
  "$fresh" "$1"
  shift
  # Without address randomisation the peak is the same from run to run.
  /usr/bin/time -f %M -o "$work/rss.txt" setarch -R "$@" > /dev/null 2>&1 || true
  tail -1 "$work/rss.txt"
}
least() { sort -n | head -1; }
# The peaks of "$@" on $1 and on the demo workstation (its baseline), the least of five each,
# measured in turn: what the page cache holds of the libraries at the moment changes how many
# of their pages a run maps beside those it touches, adding up to a few hundred KiB.
peaks() {
  local p=$1 _
  shift
  : > "$work/peaks.run"; : > "$work/peaks.base"
  for _ in 1 2 3 4 5; do
    peak_once "$p" "$@" >> "$work/peaks.run"
    peak_once "$work/pristine-demo" "$@" >> "$work/peaks.base"
  done
  echo "$(least < "$work/peaks.run") $(least < "$work/peaks.base")"
}

missed=0
printf '\nTimes: medians of all runs of %s hyperfine rounds, on %s. Memory: peak RSS in KiB\n' "$rounds" "$fstype"
printf '(the least of 5 runs); the limit is the baseline (the same switch on the demo workstation) + 3 x the largest file.\n'
fmt='%-9s %6s %8s %9s %6s %13s %6s %10s %9s %9s %8s %8s %8s  %s\n'
printf "$fmt" switch lines "prog ms" "floor ms" ratio "syscalls p/f" ratio "syncs p/f" "prog RSS" "floor RSS" baseline largest limit missed
for key in "${keys[@]}"; do
  sw=/${key%-*} lines=${key##*-} pristine=${pristine_of[$key]}
  ms_p=$(median_ms "$key program")
  ms_f=$(median_ms "$key floor")
  IFS=$'\t' read -r -a cmd_p <<< "$program"$'\t'"${argv_of[$key]}"
  read -r -a cmd_f <<< "${cmd_floor[$key]}"
  "$fresh" "$pristine"; read -r sc_p sy_p < <(calls "${cmd_p[@]}")
  "$fresh" "$pristine"; read -r sc_f sy_f < <(calls "${cmd_f[@]}")
  read -r rss_p baseline < <(peaks "$pristine" "${cmd_p[@]}")
  rss_f=$(for _ in 1 2 3 4 5; do peak_once "$pristine" "${cmd_f[@]}"; done | least)
  big_kib=$(( (${largest[$key]} + 1023) / 1024 ))
  limit=$((baseline + 3 * big_kib))
  read -r t_ratio c_ratio miss < <(awk -v a="$ms_p" -v b="$ms_f" -v c="$sc_p" -v d="$sc_f" -v r="$rss_p" -v l="$limit" 'BEGIN {
    t = a / b; s = c / d; m = ""
    if (t > 1.3) m = m "time,"
    if (s > 2) m = m "syscalls,"
    if (r > l) m = m "memory,"
    sub(/,$/, "", m)
    printf "%.2f %.2f %s\n", t, s, (m == "" ? "-" : m) }')
  [ "$miss" = - ] || missed=1
  printf "$fmt" "$sw" "$lines" "$(printf %.1f "$ms_p")" "$(printf %.1f "$ms_f")" "$t_ratio" "$sc_p/$sc_f" "$c_ratio" \
    "$sy_p/$sy_f" "$rss_p" "$rss_f" "$baseline" "$big_kib" "$limit" "$miss"
done
echo "targets: time ratio <= 1.30, syscall ratio <= 2.00, program RSS <= limit"
if [ "$missed" -eq 1 ]; then
  echo "some targets are missed"
  [ "$enforce" -eq 0 ] || exit 1
fi
