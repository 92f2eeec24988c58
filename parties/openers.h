#pragma once
// The openers of the main toolbar whose windows are this area's: agents, operators, the phone
// book, the CRM view and the small code tables. Each is the shape of core::runOpener
// (core/windows/openershape.h), registered by name with registerOpeners.
//
// Arguments of the registered openers (core::openWindow(name, args)), in order:
//   ApriTipiCause        table word ("Chiamate-Tipo" / "Chiamate-Cause"), caption
//   ApriSpecializz/Studi caption, tool number
//   ApriLingue/Conoscenze caption
//   every other opener   none
// The result of an opener (0 shown, -1 not) is appended to the argument list.

#include <QString>

namespace parties {

// Agents, operators, phone book, CRM view.
int ApriAgenti();
int ApriOperatori();
int ApriRubrica();
int ApriCRM();

// Code tables on the general code-table window frmAXXX.
int ApriAspettoMerci();
int ApriCategorie();
int ApriTipologie();
int ApriGruppiMerc();
int ApriMarche();
int ApriValute();
// Call types and causes (frmNCTip), specialisations and studies (frmUSpec), foreign languages
// and IT skills (frmUCon).
int ApriTipiCause(const QString& word, const QString& caption);
int ApriSpecializz(const QString& caption, int toolNumber);
int ApriStudi(const QString& caption, int toolNumber);
int ApriLingue(const QString& caption);
int ApriConoscenze(const QString& caption);

// Registers the openers above with core::registerWindowOpener under their designed names; each
// counts as registered only while its window's factory is.
void registerOpeners();
// The code tables' part of registerOpeners (parties/codetableopeners.cpp).
void registerCodeTableOpeners();

}  // namespace parties
