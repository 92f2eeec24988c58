#pragma once
// Transport jobs: the register of a year's haulage jobs, their tables and the opener of the
// main window's "Trasporti".

namespace transport {

void registerModule();

}  // namespace transport
