/*
 * Delegates table declaration to core first, then docengine, keeping no state.
 */
#include "shell/schemas.h"

#include "core/data/schema.h"
#include "docengine/schema.h"

namespace shell {

void registerSchemas() {
  core::registerSchema();
  docengine::registerSchema();
}

}  // namespace shell
