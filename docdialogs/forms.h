#pragma once
// The factories of the header dialogs (core::createForm by their designed names).

namespace docdialogs {

void registerForms();

}  // namespace docdialogs
