#include "office/module.h"

namespace office {

void registerModule() {}

}  // namespace office
