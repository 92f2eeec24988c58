#pragma once
// The tickets area: the tables it reads and the monitor panel's openers.

namespace tickets {

void registerModule();

}  // namespace tickets
