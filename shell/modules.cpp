/*
 * Gathers the registerModule() functions of the subsystems into one fixed list, so that a single
 * call makes their tables, windows and openers known. The list is the only link between the
 * subsystems here: nothing is discovered at run time, so a new subsystem needs both its include
 * and its call.
 */
#include "shell/modules.h"

#include "accounting/module.h"
#include "activities/module.h"
#include "agency/module.h"
#include "articles/module.h"
#include "contracts/module.h"
#include "core/module.h"
#include "crm/module.h"
#include "docdialogs/module.h"
#include "docengine/module.h"
#include "exchange/module.h"
#include "joborders/module.h"
#include "lines/module.h"
#include "maintenance/module.h"
#include "office/module.h"
#include "orders/module.h"
#include "parties/module.h"
#include "pickers/module.h"
#include "print/module.h"
#include "production/module.h"
#include "shell/module.h"
#include "tickets/module.h"
#include "transport/module.h"

namespace shell {

// The calls run in build order, core first and the shell last; a new subsystem goes after those it
// builds on.
void registerModules() {
  core::registerModule();
  docengine::registerModule();
  pickers::registerModule();
  office::registerModule();
  print::registerModule();
  docdialogs::registerModule();
  parties::registerModule();
  articles::registerModule();
  lines::registerModule();
  accounting::registerModule();
  contracts::registerModule();
  activities::registerModule();
  tickets::registerModule();
  crm::registerModule();
  orders::registerModule();
  production::registerModule();
  joborders::registerModule();
  agency::registerModule();
  transport::registerModule();
  exchange::registerModule();
  maintenance::registerModule();
  shell::registerModule();
}

}  // namespace shell
