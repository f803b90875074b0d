# -*- coding: utf-8 -*-
# The controller's side of veltro.devadodu.devadodu: a response file named by `src` is found on
# the controller, copied to a temporary file on the managed host, and the module runs with that
# file; diagnostics and messages name it by `src` again.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

from ansible.errors import AnsibleError, AnsibleActionFail
from ansible.module_utils.common.text.converters import to_text
from ansible.plugins.action import ActionBase


class ActionModule(ActionBase):

    TRANSFERS_FILES = True

    def _renamed(self, value, remote, shown):
        """`value` with every mention of the temporary file `remote` made `shown`."""
        if isinstance(value, str):
            return value.replace(remote, shown)
        if isinstance(value, list):
            return [self._renamed(v, remote, shown) for v in value]
        if isinstance(value, dict):
            return dict((k, self._renamed(v, remote, shown)) for k, v in value.items())
        return value

    def run(self, tmp=None, task_vars=None):
        if task_vars is None:
            task_vars = dict()
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp  # tmp no longer has any effect

        args = self._task.args.copy()
        src = args.get("src")
        if src is None or args.get("state", "configured") != "configured":
            result.update(self._execute_module(module_args=args, task_vars=task_vars))
            return result
        if args.get("response_file") is not None:
            raise AnsibleActionFail("parameters are mutually exclusive: response_file|src")

        try:
            source = self._find_needle("files", src)
        except AnsibleError as e:
            raise AnsibleActionFail(to_text(e))

        remote = self._connection._shell.join_path(self._connection._shell.tmpdir, "response.rsp")
        self._transfer_file(source, remote)
        self._fixup_perms2((self._connection._shell.tmpdir, remote))
        args["src"] = remote
        try:
            module_result = self._execute_module(module_args=args, task_vars=task_vars)
        finally:
            self._remove_tmp_path(self._connection._shell.tmpdir)
        result.update(self._renamed(module_result, remote, to_text(src)))
        return result
