#pragma once

namespace joborders {

// Job orders and job-order quotes: their tables and year families, the job-order window and
// its opener ApriGestComm.
void registerModule();

}  // namespace joborders
