#pragma once
// Registers the windows of the pickers that other subsystems open by name ("frmSQL",
// "frmVAgend") and the notes editor's opener "DocNote".

namespace pickers {

void registerForms();

}  // namespace pickers
