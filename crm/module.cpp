#include "crm/module.h"

#include "crm/schema.h"

namespace crm {

void registerModule() { registerSchema(); }

}  // namespace crm
