#include "tickets/module.h"

#include "tickets/schema.h"
#include "tickets/taskmanager.h"

namespace tickets {

void registerModule() {
  registerSchema();
  registerTaskManager();
}

}  // namespace tickets
