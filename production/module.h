#pragma once

namespace production {

// Production engineering: its tables, the work-centres window and its opener.
void registerModule();

}  // namespace production
