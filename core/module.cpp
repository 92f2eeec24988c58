/*
 * Registers the core's tables first, then the display formats of boxes and grids.
 */
#include "core/module.h"

#include "core/data/schema.h"
#include "core/values/datefield.h"
#include "core/windows/grids.h"

namespace core {

void registerModule() {
  registerSchema();
  InstallDisplayFormats();
  installGridFormats();
}

}  // namespace core
