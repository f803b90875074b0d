#!/usr/bin/env bash
# Unattended NetBEUI over SNA configuration against two INI tools doing the same INI edits,
# in one hyperfine run on copies of the demo workstation (restored before every run):
#   - "/XCIDMRV" with the full example response file examples/responses/MRV.RSP (reads the
#     workstation and the response file, writes TARBO.INI, PROTOCOL.INI, ZEKLAN.INI, CONFIG.SYS
#     and STARTUP.CMD with their backups);
#   - crudini --set / --del, one call per value, as a script would make them;
#   - augtool, one session with the IniFile lens over the three INI files.
# The edits are those the run makes to the three INI files (52 values). Prints the medians,
# the ratios, and how often each INI file was rewritten by one run of each, with the number of
# fsyncs of that run (from strace).
# Usage: bench/netbeui.sh [build directory, default build] [hyperfine options ...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
[ $# -gt 0 ] && shift
program="$build/devadodu"
[ -x "$program" ] || { echo "netbeui.sh: $program is not built" >&2; exit 1; }
for tool in hyperfine crudini augtool strace python3; do
  command -v $tool >/dev/null || { echo "netbeui.sh: $tool is missing (scripts/deps installs it)" >&2; exit 1; }
done
unset DISPLAY WAYLAND_DISPLAY KORVO_ANSWERS KORVO_FAULTS KORVO_CWD KORVO_PROGRAM KORVO_BOOT_DRIVE KORVO_CS_KEYWORD || true

work=$(mktemp -d /tmp/dv-bench-mrv-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cp -a "$here/examples/workstation" "$work/pristine"
cp -a "$work/pristine" "$work/ws"
# crudini (Python's configparser) takes no indented entries: the tools get the same INI files
# with their entries unindented, which changes nothing of the edits they make.
cp -a "$work/pristine" "$work/pristine-tools"
for f in ZEKCOM/PROTOCOL.INI ZEKLAN/ZEKLAN.INI; do
  sed -i 's/^[ \t]*//' "$work/pristine-tools/C/$f"
done
rsp="$here/examples/responses/MRV.RSP"
C="$work/ws/C"
tarbo="$C/VELTRO/TARBO.INI" protocol="$C/ZEKCOM/PROTOCOL.INI" zeklan="$C/ZEKLAN/ZEKLAN.INI"
restore="rm -rf '$work/ws' && cp -a '$work/pristine' '$work/ws'"
restore_tools="rm -rf '$work/ws' && cp -a '$work/pristine-tools' '$work/ws'"

# The INI edits of the run: file, section, key, value ("-" deletes the key), in its order.
edits="$work/edits.txt"
cat > "$edits" <<EOF
$tarbo|TARBO|ConnectTimeout|300
$tarbo|TARBO|NativeNetBIOS|C:\\ZEKCOM\\DLL\\TRNNETB.DLL
$tarbo|TARBO|VeltroNetBIOS|C:\\VELTRO\\VELTROB.DLL
$tarbo|TARBO|NameServerTraceLevel|0
$tarbo|TARBO|ModeName|#INTER
$tarbo|TARBO|ClassOfService|#INTER
$tarbo|TARBO|SessionLimit|512
$tarbo|TARBO|RUSize|2048
$tarbo|TARBO|PacingWindow|12
$tarbo|TARBO|MaxDatagramSize|8192
$tarbo|TARBO|Administrator|VASK
$tarbo|TARBO|CentralServicesBackupEnabled|Yes
$tarbo|TARBO|CentralServicesBackupDirectory|C:\\VELTRO\\CS\\BACKUP
$tarbo|TARBO|CentralServicesBackupInterval|120
$tarbo|TARBO|VerificationEnabled|Yes
$tarbo|TARBO|VerificationInterval|12
$tarbo|TARBO|UncontactedLUTimeout|10
$tarbo|TARBO|DirectoryRefreshInterval|10
$tarbo|TARBO|DataTimeoutDisabled|Yes
$tarbo|TARBO|ManagerLUName|NORDNET.CSLU01
$tarbo|TARBO|NameServerLUName|NORDNET.CSLU02
$tarbo|TARBO|NameServerOnHost|-
$tarbo|TARBO|StartNetBEUIOverSNAAutomatically|Yes
$tarbo|TARBO|StartCentralServicesAutomatically|-
$tarbo|TARBO|VeltroAdapters|1
$protocol|NETBEUI_nif|Bindings|LANDRV_nif
$protocol|NETBEUI_nif|NAMES|45
$protocol|NETBEUI_nif|NCBS|85
$protocol|NETBEUI_nif|SESSIONS|65
$protocol|ZEKLXCFG|MORVEL_nif|MORVEL.NIF
$protocol|TARBODLC|DriverName|VIRTMAC\$
$protocol|MORVEL_nif|DriverName|morvel\$
$protocol|MORVEL_nif|Bindings|,TARBODLC
$protocol|MORVEL_nif|DEVNAMES|49
$protocol|MORVEL_nif|DEVNCBS|89
$protocol|MORVEL_nif|DEVSESSIONS|73
$protocol|MORVEL_nif|NAMES|254
$protocol|MORVEL_nif|NCBS|255
$protocol|MORVEL_nif|SESSIONS|255
$protocol|MORVEL_nif|KRVTRACEMASK|0xffff
$protocol|NETBIOS|DriverName|NETBIOS\$
$protocol|NETBIOS|ADAPTER0|netbeui\$
$protocol|NETBIOS|ADAPTER1|morvel\$
$protocol|NETBIOS|ADAPTER2|-
$protocol|NETBIOS|ADAPTER3|-
$zeklan|networks|net0|-
$zeklan|networks|net1|-
$zeklan|networks|net2|-
$zeklan|networks|net3|-
$zeklan|networks|net1|NETBEUI\$, 0, LM10, 40, 60, 20
$zeklan|networks|net2|MORVEL\$, 1, LM10, 48, 64, 24
$zeklan|requester|wrknets|net1, net2
EOF

# One crudini call per value.
crudini_script="$work/crudini.sh"
{
  echo "#!/bin/sh"
  while IFS='|' read -r file section key value; do
    if [ "$value" = "-" ]; then
      printf "crudini --del '%s' '%s' '%s'\n" "$file" "$section" "$key"
    else
      printf "crudini --set '%s' '%s' '%s' '%s'\n" "$file" "$section" "$key" "$value"
    fi
  done < "$edits"
} > "$crudini_script"
chmod +x "$crudini_script"

# One augtool session; the IniFile lens keeps sections as values.
aug_script="$work/augtool.txt"
{
  while IFS='|' read -r file section key value; do
    node="/files$file/section[. = \"$section\"]/$key"
    if [ "$value" = "-" ]; then
      printf 'rm %s\n' "$node"
    else
      printf 'set %s "%s"\n' "$node" "${value//\\/\\\\}"  # a backslash is an escape to augtool
    fi
  done < "$edits"
  echo "save"
} > "$aug_script"
aug_cmd="augtool -A -r / -f '$aug_script' --transform 'IniFile.lns_loose incl $tarbo' --transform 'IniFile.lns_loose incl $protocol' --transform 'IniFile.lns_loose incl $zeklan'"

mrv_cmd="KORVO_ROOT='$work/ws' '$program' /XCIDMRV '$rsp'"

hyperfine --warmup 3 --export-json "$work/times.json" "$@" \
  --prepare "$restore" --command-name "devadodu /XCIDMRV MRV.RSP" "sh -c \"$mrv_cmd\"" \
  --prepare "$restore_tools" --command-name "crudini, one call per value" "$crudini_script" \
  --prepare "$restore_tools" --command-name "augtool, one session" "sh -c \"$aug_cmd >/dev/null\""

# Rewrites of each INI file by one run: renames onto it, or opens of it for writing.
count_rewrites() {
  local name=$1 cmd=$2 prepare=$3
  eval "$prepare"
  strace -f -qq -e trace=openat,rename,renameat,renameat2,fsync,fdatasync -o "$work/strace.$name" sh -c "$cmd" >/dev/null 2>&1 || true
  python3 - "$work/strace.$name" "$tarbo" "$protocol" "$zeklan" <<'PY'
import re, sys
log, files = sys.argv[1], sys.argv[2:]
counts = {f: 0 for f in files}
for line in open(log):
    for f in files:
        if re.search(r'rename\w*\(.*"' + re.escape(f) + r'"', line) and '= 0' in line:
            # a rename whose target (the last path of the call) is the file
            paths = re.findall(r'"([^"]*)"', line)
            if paths and paths[-1] == f:
                counts[f] += 1
        elif re.search(r'openat\(.*"' + re.escape(f) + r'", [^)]*O_(WRONLY|RDWR)', line) and '= -1' not in line:
            counts[f] += 1
syncs = sum(1 for line in open(log) if re.search(r'\b(fsync|fdatasync)\(', line))
print("  ".join(f"{f.split('/')[-1]} {n}" for f, n in counts.items()) + f"  (fsyncs {syncs})")
PY
}
echo
echo "Rewrites of the INI files by one run (and its fsyncs):"
printf '  devadodu /XCIDMRV:  '; count_rewrites mrv "$mrv_cmd" "$restore"
printf '  crudini:            '; count_rewrites crudini "$crudini_script" "$restore_tools"
printf '  augtool:            '; count_rewrites aug "$aug_cmd" "$restore_tools"

python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
mrv = r["devadodu /XCIDMRV MRV.RSP"]
print()
for name, t in r.items():
    print(f"  {name:32s} median {t * 1000:8.2f} ms")
print(f"  crudini / devadodu: {r['crudini, one call per value'] / mrv:6.1f} x")
print(f"  augtool / devadodu: {r['augtool, one session'] / mrv:6.1f} x")
PY
