#pragma once

namespace agency {

// The agency's tables, windows and openers.
void registerModule();

}  // namespace agency
