/*
 * Runs the engine's two registration steps, registerSchema before registerYearTables.
 */
#include "docengine/module.h"

#include "docengine/schema.h"

namespace docengine {

void registerModule() {
  registerSchema();
  registerYearTables();
}

}  // namespace docengine
