#include "shell/modules.h"

#include "core/module.h"
#include "docengine/module.h"
#include "pickers/module.h"
#include "shell/module.h"

namespace shell {

void registerModules() {
  core::registerModule();
  docengine::registerModule();
  pickers::registerModule();
  shell::registerModule();
}

}  // namespace shell
