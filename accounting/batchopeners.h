#pragma once
// Openers of the batch runs window in the modes the main window has no tool for.

namespace accounting {

// "Auto-Fatture Diff.": deferred invoicing of the delivery notes of the working year, from the
// first day of the working month to the working date, invoices dated the working date.
// Returns 0 when the window was shown.
int ApriAutoFattureDiff();

// Registers the openers by name (core::registerOpener).
void registerBatchOpeners();

}  // namespace accounting
