#!/usr/bin/env bash
# The Ansible collection veltro.devadodu (contrib/ansible) over a group of workstation trees:
# the example playbook rolls response files out to 20 copies of the demo workstation
# (connection local), from the controller (src) and from a host path. The first run changes
# every tree, a second changes none and makes no backup, check mode changes no file and shows
# the diff, diagnostics warn or fail the task (changing nothing and telling no change); the
# drift playbook exports every tree's configuration and names the one that differs; then the
# module alone, on a stand-in program, fails with what the program told; last ansible-test
# sanity on the collection (tests/ansible/sanity.sh). Fails when ansible-playbook is missing.
# Usage: tests/ansible/run.sh [build dir]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
program=$build/devadodu
hosts=20

fail() { echo "tests/ansible: FAIL: $*" >&2; exit 1; }
if ! command -v ansible-playbook >/dev/null; then
  fail "ansible-playbook is missing (Debian package ansible-core; scripts/deps installs it)"
fi
[ -x "$program" ] || fail "$program is not built"
# The interpreter ansible-playbook runs on, which has the module's Python library.
python=$(sed -n '1s/^#! *//p' "$(command -v ansible-playbook)")
"$python" -c 'import ansible.module_utils.basic' || fail "$python cannot import ansible"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "[workstations]"
  for i in $(seq -w 1 $hosts); do
    cp -a "$here/examples/workstation" "$work/ws$i"
    echo "ws$i korvo_root=$work/ws$i"
  done
  echo "[workstations:vars]"
  echo "ansible_connection=local"
  echo "ansible_python_interpreter={{ ansible_playbook_python }}"
} >"$work/inventory.ini"

examples=$here/contrib/ansible/examples
module_file=$here/contrib/ansible/ansible_collections/veltro/devadodu/plugins/modules/devadodu.py
export ANSIBLE_CONFIG=$examples/ansible.cfg
export ANSIBLE_NOCOLOR=1 ANSIBLE_FORCE_COLOR=0 ANSIBLE_LOCALHOST_WARNING=0
playbook() {
  ansible-playbook -i "$work/inventory.ini" "$examples/${book:-rollout.yml}" \
    -e devadodu_executable="$program" "$@" >"$work/out" 2>&1 || true
}
# Hosts of the last run's recap with `changed` set to $1 and nothing failed.
recap() { grep -cE "^ws[0-9]+ +: ok=1 +changed=$1 +unreachable=0 +failed=0 " "$work/out" || true; }
expect_recap() {  # changed-value, host count, what
  local n
  n=$(recap "$1")
  [ "$n" -eq "$2" ] || { cat "$work/out" >&2; fail "$3: $n of $2 hosts with changed=$1"; }
}
snapshot() { (cd "$work" && find ws* -printf '%p %m %s %T@\n' | sort && find ws* -type f -print0 | sort -z | xargs -0 sha256sum); }

# The module's documentation is what ansible-doc reads, by its full name, from the collection.
ansible-doc veltro.devadodu.devadodu >"$work/doc" 2>&1 || { cat "$work/doc" >&2; fail "ansible-doc"; }
for word in fail_on_diagnostics "state" response_file_text check_mode diff_mode "action plugin"; do
  grep -q "$word" "$work/doc" || { cat "$work/doc" >&2; fail "ansible-doc does not show $word"; }
done

# SNA over TCP/IP from the playbook's own files/SIP.RSP (src, copied to each host); the others
# from controller files named by their paths; Sockets over SNA once more from a host path.
for component in sip: qlt:devadodu_src=$here/examples/responses/QLT.RSP mrv:devadodu_src=$here/examples/responses/MRV.RSP; do
  name=${component%%:*}
  args=(-e devadodu_component="$name")
  [ -n "${component#*:}" ] && args+=(-e "${component#*:}")
  playbook "${args[@]}"
  expect_recap 1 $hosts "$name, first run"
  before=$(snapshot)
  playbook "${args[@]}"
  expect_recap 0 $hosts "$name, second run"
  [ "$(snapshot)" = "$before" ] || fail "$name: the second run changed files (a new backup?)"
done
[ -z "$(find "$work" -path "$work/ws*" -name 'response.rsp')" ] || fail "a copied response file was left on a host"
for i in $(seq -w 1 $hosts); do
  grep -q "^SET CRITICAL_WS=YES" "$work/ws$i/C/CONFIG.SYS" || fail "ws$i: the SNA over TCP/IP settings are not in CONFIG.SYS"
  [ -f "$work/ws$i/C/CONFIG.BK1" ] || fail "ws$i: no backup of CONFIG.SYS"
done

# Check mode with another response file: every tree would change, none does, the diff shows.
before=$(snapshot)
playbook --check --diff -e devadodu_response_file="$here/examples/responses/SIP.RSP"
expect_recap 1 $hosts "check mode"
[ "$(snapshot)" = "$before" ] || fail "check mode changed files"
[ "$(grep -c '^--- C:\\CONFIG.SYS' "$work/out")" -eq $hosts ] || { cat "$work/out" >&2; fail "check mode: no diff of CONFIG.SYS per host"; }
grep -q '^+SET TCPWAIT_MINS=20' "$work/out" || fail "check mode: the diff lacks the new statement"

# Diagnostics: warnings, or a failed task when asked; either way nothing changes when they fail.
printf 'DevarSNANetnam = SNA.X\r\nDevarMPTNWKPort = 5\r\n' >"$work/bad.rsp"
playbook --check --limit ws01 -e devadodu_response_file="$work/bad.rsp"
# Ansible wraps its warnings.
tr '\n' ' ' <"$work/out" | grep -q "Did you mean DevarSNANetname" || { cat "$work/out" >&2; fail "no warning for a misspelled keyword"; }
expect_recap 1 1 "diagnostics as warnings"
# From the controller, the diagnostics name the file as the task does, not the host's copy.
playbook --check --limit ws01 -e devadodu_src="$work/bad.rsp"
tr -d '\n' <"$work/out" | tr -s ' ' | grep -q "$work/bad.rsp:1: DevarSNANetnam" || { cat "$work/out" >&2; fail "a src diagnostic does not name src"; }
! grep -q "response.rsp" "$work/out" || { cat "$work/out" >&2; fail "a src diagnostic names the host's copy"; }
before=$(snapshot)
playbook --limit ws01 -e devadodu_response_file="$work/bad.rsp" -e devadodu_fail_on_diagnostics=true
grep -qE "^ws01 +: ok=0 +changed=0 +unreachable=0 +failed=1 " "$work/out" || { cat "$work/out" >&2; fail "diagnostics did not fail the task"; }
grep -q "the response file has diagnostics" "$work/out" || fail "the failure does not say why"
[ "$(snapshot)" = "$before" ] || fail "a task failed on diagnostics changed files"
playbook --limit ws01 -e devadodu_response_file="$work/missing.rsp"
grep -q "is not a file" "$work/out" || { cat "$work/out" >&2; fail "a missing response file did not fail the task"; }
playbook --limit ws01 -e devadodu_src="$work/missing.rsp"
grep -q "Could not find or access" "$work/out" || { cat "$work/out" >&2; fail "a missing src did not fail the task"; }

# Drift: every tree's export lands on the controller, changes nothing, and only the tree
# configured otherwise differs from the reference, which is a tree's own export.
KORVO_ROOT=$work/ws01 "$program" --export sip "$work/reference.rsp"
KORVO_ROOT=$work/ws07 "$program" /XCIDSIP "$here/examples/workstation/C/CID/SIP.RSP"
before=$(snapshot)
book=drift.yml playbook -e devadodu_report_dir="$work/drift" -e devadodu_reference="$work/reference.rsp"
[ "$(snapshot)" = "$before" ] || fail "the export changed files"
[ "$(grep -cE '"msg": "ws[0-9]+ differs from' "$work/out")" -eq 1 ] && grep -q '"msg": "ws07 differs from' "$work/out" ||
  { cat "$work/out" >&2; fail "drift: not exactly ws07 differs"; }
for i in $(seq -w 1 $hosts); do
  KORVO_ROOT=$work/ws$i "$program" --export sip | cmp -s - "$work/drift/ws$i.rsp" || fail "drift: ws$i's report is not its export"
done

# The module alone, on stand-ins for the program: what it does when the program fails.
stand_in() {  # name, what --check prints, --check exit code, real run exit code
  cat >"$work/$1" <<STUB
#!/bin/sh
if [ "\$1" = "--check" ]; then printf '%s' '$2'; echo "check told this" >&2; exit $3; fi
echo "the run told this" >&2
exit $4
STUB
  chmod +x "$work/$1"
}
module() {  # stand-in, check mode (true/false)[, more arguments]; prints the module's JSON result
  printf '{"ANSIBLE_MODULE_ARGS": {"root": "%s", "component": "sip", "response_file": "C:\\\\SIP.RSP", "executable": "%s", "_ansible_check_mode": %s%s}}' \
    "$work/ws01" "$work/$1" "$2" "${3:-}" >"$work/args.json"
  "$python" "$module_file" "$work/args.json" || true
}
expect_module() {  # stand-in, check mode, python condition on the result r[, more arguments]
  local out
  out=$(module "$1" "$2" "${4:-}")
  "$python" -c "import json,sys; r=json.loads(sys.argv[1]); sys.exit(0 if ($3) else 1)" "$out" ||
    fail "module on $1 (check mode $2): expected $3, got $out"
}
changes='{"switch": "/XCIDSIP", "diagnostics": [], "changes": [{"path": "C:\\CONFIG.SYS", "action": "modify", "old_sha256": "a", "new_sha256": "b", "diff": "--- C:\\CONFIG.SYS\n"}, {"path": "C:\\CONFIG.BK1", "action": "create", "old_sha256": null, "new_sha256": "a", "diff": ""}], "changed": true, "exit_code": 3}'
backups='{"switch": "/XCIDSIP", "diagnostics": [], "changes": [{"path": "C:\\CONFIG.BK2", "action": "create", "old_sha256": null, "new_sha256": "a", "diff": ""}, {"path": "C:\\ZEKLAN\\ZEKLAN.TRB", "action": "modify", "old_sha256": "c", "new_sha256": "d", "diff": ""}], "changed": true, "exit_code": 3}'
stand_in run-fails "$changes" 3 1
stand_in run-works "$changes" 3 0
stand_in only-backups "$backups" 3 1
stand_in check-usage "" 2 0
stand_in no-json "not json" 0 0
diagnosed='{"switch": "/XCIDSIP", "diagnostics": [{"file": "C:\\SIP.RSP", "line": 2, "keyword": "DevarX", "message": "is not a keyword"}], "changes": [{"path": "C:\\CONFIG.SYS", "action": "modify", "old_sha256": "a", "new_sha256": "b", "diff": ""}], "changed": true, "exit_code": 1}'
stand_in diagnosed "$diagnosed" 1 0
expect_module run-fails false 'r.get("failed") and r["rc"] == 1 and "the run told this" in r["msg"]'
expect_module run-fails true 'not r.get("failed") and r["changed"] and "rc" not in r'
expect_module run-works false 'r["changed"] and r["rc"] == 0 and [c["backup"] for c in r["changes"]] == [False, True]'
expect_module only-backups false 'not r.get("failed") and not r["changed"] and "rc" not in r'
expect_module check-usage false 'r.get("failed") and r["check_exit_code"] == 2 and "check told this" in r["msg"]'
expect_module no-json false 'r.get("failed") and "no JSON" in r["msg"]'
# Failing on diagnostics changes nothing, and says so.
expect_module diagnosed false 'r.get("failed") and not r["changed"] and "rc" not in r' ', "fail_on_diagnostics": true'
expect_module diagnosed false 'not r.get("failed") and r["changed"] and r["rc"] == 0 and r["warnings"]'
expect_module run-fails false 'r.get("failed") and not r["changed"]'

"$here/tests/ansible/sanity.sh"

echo "tests/ansible: all passed ($hosts workstations)"
