/*
 * Registers the parts of the tickets area, calling the schema's registration before the others.
 */
#include "tickets/module.h"

#include "tickets/frmTickets.h"
#include "tickets/frmTickets_Ana.h"
#include "tickets/schema.h"
#include "tickets/taskmanager.h"

namespace tickets {

void registerModule() {
  registerSchema();
  registerTaskManager();
  registerTicketRegister();
  registerTicketCard();
}

}  // namespace tickets
