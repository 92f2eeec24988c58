#include "tickets/module.h"

#include "tickets/frmTickets.h"
#include "tickets/schema.h"
#include "tickets/taskmanager.h"

namespace tickets {

void registerModule() {
  registerSchema();
  registerTaskManager();
  registerTicketRegister();
}

}  // namespace tickets
