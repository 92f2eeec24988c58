#pragma once
// The commercial area: its tables, windows and dialogs.

namespace crm {

void registerModule();

}  // namespace crm
