#include "accounting/module.h"

#include "accounting/schema.h"

namespace accounting {

void registerModule() { registerSchema(); }

}  // namespace accounting
