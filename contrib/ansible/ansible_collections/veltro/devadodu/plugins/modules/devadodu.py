#!/usr/bin/python
# -*- coding: utf-8 -*-
# Configures one Veltro component of a Korvo workstation tree from a response file with
# devadodu's unattended run, after asking the program what the run would do; or tells the
# workstation's configuration of a component as a response file.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r"""
---
module: devadodu
short_description: Configure a Veltro component of a Korvo workstation from a response file
description:
  - Runs C(devadodu --check --json) with the component's unattended switch and the response
    file first, which tells every file the run would change (backups and the desktop store
    included) and the response file's diagnostics without changing anything.
  - Reports C(changed) only when a file other than the run's own backups would change, and
    then runs the real unattended switch. A run that would only make new backups of files
    whose content stays is not made, so a second run of the same response file changes nothing.
  - The response file is either on the managed host (I(response_file)) or on the controller
    (I(src)), from where it is copied to the managed host for the run.
  - In check mode only the check runs. In diff mode the program's unified diffs are shown.
  - The response file's diagnostics (values refused and kept at their default, misspelled
    keywords, lines of another component, a missing file) are reported as warnings, or fail the
    task with I(fail_on_diagnostics).
  - With I(state=exported) nothing is configured; the task returns the workstation's
    configuration of the component as the text of an Install response file
    (C(devadodu --export)), for drift reports and for copying a configuration elsewhere.
  - The workstation is a directory tree (the program's C(KORVO_ROOT)); the module runs where the
    tree is, typically with C(ansible_connection=local) over a group of trees.
version_added: "0.1.0"
options:
  root:
    description:
      - Host directory of the workstation tree, holding one directory per drive (C(KORVO_ROOT)).
    type: path
    required: true
    aliases: [korvo_root]
  component:
    description:
      - The component, and with it the unattended switch.
      - C(qlt) Sockets over SNA (C(/XCIDQLT)), C(sgw) its Gateway (C(/XCIDSGW)),
        C(sip) SNA over TCP/IP (C(/XCIDSIP)), C(mrv) NetBEUI over SNA (C(/XCIDMRV)).
    type: str
    required: true
    choices: [qlt, sgw, sip, mrv]
  state:
    description:
      - C(configured) configures the component from the response file.
      - C(exported) changes nothing and returns the component's configuration as
        C(response_file_text); I(response_file) and I(src) are not used.
    type: str
    choices: [configured, exported]
    default: configured
  response_file:
    description:
      - The response file on the managed host. A workstation path (C(C:\CID\SIP.RSP), or
        relative to the workstation's current directory), or a host path beginning with C(/),
        which may lie outside the tree.
      - A host path that does not name a file fails the task; the program itself would run with
        the defaults.
      - One of I(response_file) and I(src) is needed with I(state=configured).
    type: str
  src:
    description:
      - A response file on the controller, copied to a temporary file on the managed host for
        the run and removed after it. A relative path is looked for in the C(files) directory
        of the role or beside the playbook, as the M(ansible.builtin.copy) module does.
      - Diagnostics name the file by this path.
    type: path
  executable:
    description:
      - The devadodu program; a name without a slash is looked for on the C(PATH).
    type: str
    default: devadodu
  boot_drive:
    description:
      - The workstation's boot drive letter (C(KORVO_BOOT_DRIVE)); the program's default is C(C).
    type: str
  program:
    description:
      - Workstation path of the program file (C(KORVO_PROGRAM)), whose directory is the
        program's directory; the program's default is C(C:\VELTRO\DEVADODU.EXE).
    type: str
  cwd:
    description:
      - The workstation's current directory (C(KORVO_CWD)); the program's default is its own
        directory.
    type: str
  workstation_env:
    description:
      - Workstation environment variables (C(PATH), C(DPATH), C(SUNDOFILEDIR) ...) that override
        the SET statements of the boot drive's CONFIG.SYS (C(KORVO_ENV_<NAME>)).
    type: dict
    default: {}
  fail_on_diagnostics:
    description:
      - Fail the task, before anything is changed, when the response file has diagnostics.
        Otherwise they are warnings and the run goes on as the program's unattended run does.
    type: bool
    default: false
attributes:
  action:
    description: An action plugin copies I(src) from the controller to the managed host.
    support: full
  check_mode:
    description: Only C(devadodu --check) runs; the result tells what the run would change.
    support: full
  diff_mode:
    description: Each changed file's unified diff as the program makes it; a backup by its name.
    support: full
  platform:
    description: Runs where the workstation tree is, on a POSIX host with devadodu installed.
    support: full
    platforms: posix
notes:
  - Every C(KORVO_*) variable of the module's own environment is dropped, so that the options
    alone describe the workstation.
  - C(man 5 devadodu-response) lists every keyword a response file can hold.
requirements:
  - devadodu with C(--check), C(--json) and C(--export)
author:
  - devadodu developers (@devadodu)
"""

EXAMPLES = r"""
- name: Configure SNA over TCP/IP from a response file kept beside the playbook
  veltro.devadodu.devadodu:
    root: /srv/korvo/ws-hall3-01
    component: sip
    src: files/SIP.RSP

- name: Sockets over SNA from a response file on the workstation, strict about its lines
  veltro.devadodu.devadodu:
    root: "{{ korvo_root }}"
    component: qlt
    response_file: 'C:\CID\QLT.RSP'
    fail_on_diagnostics: true

- name: A workstation that boots from D and finds its programs elsewhere
  veltro.devadodu.devadodu:
    root: /srv/korvo/ws-lab-07
    component: mrv
    response_file: /srv/cid/MRV.RSP
    boot_drive: D
    program: 'D:\VELTRO\DEVADODU.EXE'
    workstation_env:
      SUNDOFILEDIR: 'D:\VELTRO'

- name: What each workstation holds for SNA over TCP/IP, for a drift report
  veltro.devadodu.devadodu:
    root: "{{ korvo_root }}"
    component: sip
    state: exported
  register: exported

- name: Keep it on the controller
  ansible.builtin.copy:
    content: "{{ exported.response_file_text }}"
    dest: "reports/{{ inventory_hostname }}.rsp"
    mode: "0644"
  delegate_to: localhost
"""

RETURN = r"""
switch:
  description: The unattended switch that was checked and, when changed, run.
  returned: when I(state=configured)
  type: str
  sample: /XCIDSIP
diagnostics:
  description: The response file's diagnostics, as the check reported them.
  returned: when I(state=configured)
  type: list
  elements: dict
  sample: [{"file": "files/SIP.RSP", "line": 3, "keyword": "DevarMPTNWKPort", "message": "..."}]
changes:
  description:
    - Every file the run changes (or would change in check mode), in the check's order, with
      C(backup) true for the run's own backups. The diffs are in C(diff) in diff mode.
  returned: when I(state=configured)
  type: list
  elements: dict
  sample: [{"path": "C:\\CONFIG.SYS", "action": "modify", "old_sha256": "8e0f...", "new_sha256": "088a...",
            "backup": false}]
check_exit_code:
  description: The exit code of C(--check) (0 nothing to tell, 1 diagnostics, 3 changes only).
  returned: when I(state=configured)
  type: int
  sample: 3
rc:
  description: The exit code of the real run, or of C(--export).
  returned: when the real run was made, and when I(state=exported)
  type: int
  sample: 0
stderr:
  description: What the real run, or C(--export), told on standard error.
  returned: when the real run was made, and when I(state=exported)
  type: str
  sample: ""
response_file_text:
  description: The workstation's configuration of the component as an Install response file.
  returned: when I(state=exported)
  type: str
  sample: "FILE = C:\\VELTRO\nWORK = C:\\TRNLIB\n...\nDevarSNANetname = SNA.NORDWERK.EXAMPLE\n"
"""

import json
import os
import re

from ansible.module_utils.basic import AnsibleModule

SWITCHES = {"qlt": "/XCIDQLT", "sgw": "/XCIDSGW", "sip": "/XCIDSIP", "mrv": "/XCIDMRV"}

# The program's backups: the numbered CONFIG.BK1 ... .BK9 and QXSTART.BKn, and the sibling
# .TRB copies of NetBEUI over SNA.
BACKUP_NAME = re.compile(r"\.(BK[1-9]|TRB)$", re.IGNORECASE)

# --export: the component is not installed on the workstation.
EXPORT_NOT_INSTALLED = 4


def is_backup(change):
    """A backup the run makes of one of its files: a numbered backup the check names the file
    of ("backup_of"), or a sibling copy (.TRB), known by its name."""
    if change.get("backup_of") is not None:
        return True
    return BACKUP_NAME.search(change.get("path", "")) is not None


def program_environment(params):
    """The KORVO_* settings the options give (every other KORVO_* variable is dropped)."""
    env = {"KORVO_ROOT": params["root"]}
    for option, variable in (("boot_drive", "KORVO_BOOT_DRIVE"), ("program", "KORVO_PROGRAM"),
                             ("cwd", "KORVO_CWD")):
        if params.get(option):
            env[variable] = params[option]
    for name, value in (params.get("workstation_env") or {}).items():
        env["KORVO_ENV_" + str(name).upper()] = str(value)
    return env


def diagnostic_text(d):
    return "%s:%s: %s: %s" % (d.get("file", ""), d.get("line", ""), d.get("keyword", ""), d.get("message", ""))


def summarize(report):
    """What the module reports of a check: whether a file other than a backup changes, the
    changes without their diffs, and the diffs in Ansible's prepared form."""
    changes, prepared, changed = [], [], False
    for c in report.get("changes", []):
        backup = is_backup(c)
        changed = changed or not backup
        changes.append({"path": c.get("path"), "action": c.get("action"), "old_sha256": c.get("old_sha256"),
                        "new_sha256": c.get("new_sha256"), "backup": backup})
        if backup:
            # A backup holds the old content of the file above it: its name says enough.
            prepared.append({"prepared": "backup %s: %s\n" % (c.get("action"), c.get("path"))})
        else:
            prepared.append({"prepared": c.get("diff", "")})
    return changed, changes, prepared


def export(module, executable, env):
    p = module.params
    rc, out, err = module.run_command([executable, "--export", p["component"]], environ_update=env)
    result = dict(changed=False, rc=rc, stderr=err)
    if rc == EXPORT_NOT_INSTALLED:
        module.fail_json(msg="%s is not installed on the workstation %s" % (p["component"], p["root"]), **result)
    if rc != 0:
        module.fail_json(msg="devadodu --export %s failed (exit code %d): %s" % (p["component"], rc, err.strip()),
                         **result)
    module.exit_json(response_file_text=out, **result)


def configure(module, executable, env, response_file):
    p = module.params
    switch = SWITCHES[p["component"]]
    result = dict(changed=False, switch=switch, diagnostics=[], changes=[])
    if response_file.startswith("/") and not os.path.isfile(response_file):
        module.fail_json(msg="the response file %s is not a file" % response_file, **result)
    args = [switch, response_file]

    rc, out, err = module.run_command([executable, "--check", "--json"] + args, environ_update=env)
    result["check_exit_code"] = rc
    if rc not in (0, 1, 3):
        module.fail_json(msg="devadodu --check failed (exit code %d): %s" % (rc, err.strip()), stderr=err, **result)
    try:
        report = json.loads(out)
    except ValueError:
        module.fail_json(msg="devadodu --check --json gave no JSON document", stdout=out, stderr=err, **result)

    result["diagnostics"] = report.get("diagnostics", [])
    would_change, result["changes"], prepared = summarize(report)
    if module._diff and would_change:
        result["diff"] = prepared
    if result["diagnostics"]:
        if p["fail_on_diagnostics"]:
            # Nothing was changed.
            module.fail_json(msg="the response file has diagnostics: " +
                             "; ".join(diagnostic_text(d) for d in result["diagnostics"]), **result)
        for d in result["diagnostics"]:
            module.warn(diagnostic_text(d))

    if module.check_mode or not would_change:
        result["changed"] = would_change
        module.exit_json(**result)

    rc, out, err = module.run_command([executable] + args, environ_update=env)
    result.update(rc=rc, stderr=err)
    if rc != 0:
        # A run is one transaction: one that fails commits none of its files.
        module.fail_json(msg="devadodu %s failed (exit code %d): %s" % (switch, rc, err.strip()), **result)
    result["changed"] = True
    module.exit_json(**result)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            root=dict(type="path", required=True, aliases=["korvo_root"]),
            component=dict(type="str", required=True, choices=sorted(SWITCHES)),
            state=dict(type="str", default="configured", choices=["configured", "exported"]),
            response_file=dict(type="str"),
            src=dict(type="path"),
            executable=dict(type="str", default="devadodu"),
            boot_drive=dict(type="str"),
            program=dict(type="str"),
            cwd=dict(type="str"),
            workstation_env=dict(type="dict", default={}),
            fail_on_diagnostics=dict(type="bool", default=False),
        ),
        mutually_exclusive=[("response_file", "src")],
        required_if=[("state", "configured", ("response_file", "src"), True)],
        supports_check_mode=True,
    )
    p = module.params
    if not os.path.isdir(p["root"]):
        module.fail_json(msg="the workstation root %s is not a directory" % p["root"], changed=False)
    executable = p["executable"]
    if "/" not in executable:
        executable = module.get_bin_path(executable, required=True)

    # The options alone say which workstation this is.
    for name in [n for n in os.environ if n.startswith("KORVO_")]:
        del os.environ[name]
    env = program_environment(p)
    if p["state"] == "exported":
        export(module, executable, env)
    # The action plugin hands a controller's file over as a file on this host.
    configure(module, executable, env, p["response_file"] or p["src"])


if __name__ == "__main__":
    main()
