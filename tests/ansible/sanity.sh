#!/usr/bin/env bash
# ansible-test sanity on the collection veltro.devadodu, offline, on this machine's Python
# without containers. Each sanity test that wants tools of its own runs them from a virtual
# environment that ansible-test would fill from PyPI; here it is made beforehand from the
# system's packages (pylint, pycodestyle, yamllint, python3-voluptuous: scripts/deps), so no
# network is needed. The collection is copied, so ansible-test's output stays out of the tree.
# Usage: tests/ansible/sanity.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "tests/ansible/sanity: FAIL: $*" >&2; exit 1; }
command -v ansible-test >/dev/null || fail "ansible-test is missing (Debian package ansible-core)"
# The interpreter ansible-test runs on is the one with the ansible library and the tools.
python=$(sed -n '1s/^#! *//p' "$(command -v ansible-test)")
version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
coll=$work/ansible_collections/veltro/devadodu
mkdir -p "$(dirname "$coll")"
cp -r "$here/contrib/ansible/ansible_collections/veltro/devadodu" "$coll"
export HOME=$work/home  # ansible-test keeps its environments under ~/.ansible/test
export PATH=$(dirname "$python"):$PATH
cd "$coll"
# pslint and shellcheck: no PowerShell and no shell scripts in the collection.
for _ in $(seq 1 20); do
  rc=0
  out=$(ansible-test sanity --python "$version" --skip-test pslint --skip-test shellcheck 2>&1) || rc=$?
  venv=$(sed -n 's/^FATAL: Python [0-9.]* at "\(.*\)\/bin\/python" does not have pip available\.$/\1/p' <<<"$out")
  if [ -z "$venv" ]; then
    grep -v '^Running sanity test\|^WARNING' <<<"$out" >&2 || true
    [ "$rc" -eq 0 ] || fail "ansible-test sanity (exit code $rc)"
    echo "tests/ansible/sanity: passed ($(grep -c '^Running sanity test' <<<"$out") tests)"
    exit 0
  fi
  # The environment a test wants, made from the system's site packages instead of PyPI.
  rm -rf "$venv"
  "$python" -m venv --system-site-packages --without-pip "$venv"
  echo '[]' >"$venv/meta.install.json"
  echo 'true' >"$venv/meta.yaml.json"
  touch "$venv/marker.txt"
done
fail "ansible-test sanity kept asking for environments"
