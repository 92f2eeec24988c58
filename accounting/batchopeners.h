#pragma once
// Openers of the batch runs window in the modes the main window has no tool for.

namespace accounting {

// "Auto-Fatture Diff.": deferred invoicing of the delivery notes of the working year, from the
// first day of the working month to the working date, invoices dated the working date.
// Returns 0 when the window was shown.
int ApriAutoFattureDiff();
// "Auto-Ricev. Fiscali": the unbilled fiscal receipts of the period become invoices.
int ApriAutoRicevFiscali();
// "Auto-Commesse": the open job-order rows due in the period become sales invoices, or
// accompanying invoices with "Accompagn.".
int ApriAutoCommesse();

// "Auto-Ricevute Bancarie": the customers' due instalments become receipts of the bank chosen
// in the bank box (the company's banks, the first one chosen).
int ApriAutoRicevuteBancarie();

// "Auto-Stampe": the batch printing of the documents of the kind chosen in the type box (the
// sales invoices first), or of envelopes; the period from the first day of the working month.
int ApriAutoStampeDocumenti();
// The main window's "Auto-Stampe": the batch printing of activity reports (the Tag
// "Auto-Stampe (Attività)" given once the window is shown, caption message 1449), the period
// from the first day of the working month.
int ApriAutoStampe();

// Registers the openers by name (core::registerOpener).
void registerBatchOpeners();

}  // namespace accounting
