#pragma once

namespace print {

// The print engine's tables, windows and openers.
void registerModule();

}  // namespace print
