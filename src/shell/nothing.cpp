// "/X": an unattended run that has nothing to do. It needs a workstation like every run, but
// reads none of its files, not even CONFIG.SYS for the environment, nor the journal: a run
// killed during its commit is finished by the next start that reads or writes.
#include <cstdio>

#include "admin/check.h"
#include "platform/files/files.h"
#include "shell/devadodu.h"

namespace dv {

int nothing_to_do_run(const std::vector<std::string>& args, const CheckOptions& check) {
  std::string why;
  if (!files::root_usable(&why)) {
    std::fprintf(stderr, "devadodu: %s\n", root_problem(why).c_str());
    return 2;
  }
  if (!check.check) return 0;
  if (!admin::begin_check({unattended_switch(args), check.json}, &why)) {
    std::fprintf(stderr, "devadodu: %s\n", why.c_str());
    return 1;
  }
  return admin::end_check();
}

}  // namespace dv
