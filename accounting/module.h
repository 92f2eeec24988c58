#pragma once
// The accounting posting's part of the program's registration (shell/modules.h): the tables
// of the journal, the VAT registers and the posting parameters. The posting engine has no
// window; its callers create it for their run.

namespace accounting {

void registerModule();

}  // namespace accounting
