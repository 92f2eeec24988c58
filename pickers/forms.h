#pragma once
// Registers the windows of the pickers that other subsystems open by name ("frmSQL").

namespace pickers {

void registerForms();

}  // namespace pickers
