#pragma once
// The tables that only the main window's openers read, declared by the shell.

namespace shell {

void registerSchema();

}  // namespace shell
