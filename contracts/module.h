#pragma once
// The service contracts' part of the program's registration (shell/modules.h): the contracts
// window and the reader of the contract rows' custom captions. Their tables are declared
// where the lower subsystems first read them (pickers/, parties/, docengine/), completed there.

namespace contracts {

void registerModule();

}  // namespace contracts
