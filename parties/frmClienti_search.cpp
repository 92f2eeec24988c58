// The searches of the counterparty list: the seven search boxes with their change and leave
// rules, the search-conditions dialog, the sort toggle, and what a move through the list
// shows (the salutation of the envelope, the blocked mark).
// A "%" the user types stays a wildcard of a server search.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/focus.h"
#include "core/windows/listcard.h"
#include "parties/cfsearch.h"
#include "parties/frmClienti.h"
#include "pickers/frmSqlA.h"
#include "pickers/frmSqlC.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

// Turns what the user enters into rows of DatCF, either by moving through the loaded list or by
// sending a new statement to the server. The rule table decides per box whether an edit, a leave
// or both call ElabRic, and the session flag QrySelCF decides which of the two ways ElabRic takes.
// RicercaCF and Ordina go straight to the server and replace the list's statement, so a later one
// drops the condition of an earlier one. listMoved works the other way, from the current row to
// Combo5 and Label46. The rules read RicTab when they fire, so a changed setting counts at once.
void frmClienti::connectSearches() {
  const auto ricTab = [] { return core::session().RicTab; };
  struct Rule {
    ui::MaskEdBox* box;
    const char* column;
    std::function<bool()> onChange;
    std::function<bool()> onLeave;
  };
  // With RicTab off, an edit in MaskEdBox12 searches at once and leaving it does nothing; with
  // RicTab on, the search waits for the leave and runs only if MaskEdBox11 is blank. The code box
  // differs: with RicTab off an edit searches only when it empties the box, and a filled code
  // waits for the leave. CODICEPLUS has no leave search, so RicTab on silences it.
  const Rule rules[] = {
      {MaskEdBox11, "CODICE", [=, this] { return cfsearch::blank(MaskEdBox11) && !ricTab(); },
       [=, this] { return !cfsearch::blank(MaskEdBox11) || ricTab(); }},
      {MaskEdBox12, "NOMINATIVO", [=] { return !ricTab(); },
       [=, this] { return cfsearch::blank(MaskEdBox11) && ricTab(); }},
      {MaskEdBox9, "TELEFONO", [=, this] { return cfsearch::blank(MaskEdBox9) || !ricTab(); },
       [=, this] { return cfsearch::blank(MaskEdBox12) && ricTab(); }},
      {MaskEdBox28, "PART_IVA", [] { return false; },
       [this] { return cfsearch::blank(MaskEdBox12); }},
      {MaskEdBox2, "COD_FISC", [] { return false; },
       [this] { return cfsearch::blank(MaskEdBox12); }},
      {MaskEdBox16, "PERS_RIF", [=] { return !ricTab(); },
       [=, this] { return cfsearch::blank(MaskEdBox28) && ricTab(); }},
      {MaskEdBox1, "CODICEPLUS", [=] { return !ricTab(); }, [] { return false; }},
  };
  for (const Rule& r : rules) {
    ui::MaskEdBox* box = r.box;
    const QString column = QLatin1String(r.column);
    // Each run appends the columns and connects the boxes again, so a second call would double
    // both.
    searchedColumns_ << column;
    // The table is local to this method, so the handlers keep their own copies of the two
    // conditions.
    const std::function<bool()> onChange = r.onChange;
    const std::function<bool()> onLeave = r.onLeave;
    // textEdited reports the user's edits, not changes made by code, so clearing a box on focus
    // starts no search.
    connect(box, &QLineEdit::textEdited, this, [this, box, column, onChange](const QString&) {
      if (onChange()) ElabRic(box, column);
    });
    core::onLostFocus(box, [this, box, column, onLeave] {
      if (onLeave()) ElabRic(box, column);
    });
  }
  // The code and the additional code start empty when searches move the loaded list as typed.
  for (ui::MaskEdBox* box : {MaskEdBox11, MaskEdBox1})
    core::onGotFocus(box, [box] {
      const core::Session& s = core::session();
      if (!s.QrySelCF && !s.RicTab) box->clear();
    });
}

void frmClienti::ElabRic(QLineEdit* box, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. ElabRic()"), [&] {
    // With another tab in front the list is neither moved nor reloaded, whichever rule fired.
    if (SSTab1->Tab() != 0) return;
    const db::RecordsetPtr list = DatCF->recordset();
    if (cfsearch::skipped(list, box)) return;
    ui::Hourglass busy;
    if (!core::session().QrySelCF) {
      // Only the move through loaded rows needs an open list; the server search below brings its
      // own.
      if (!list || !list->isOpen()) return;
      core::ElaboraRicerca(list, box, cfsearch::loadedListPrefix(column));
      return;
    }
    // The referent is found anywhere in the name; the carriers are suppliers with VETTORE.
    QString statement = cfsearch::serverStatement(
        box, column, StrAdo0, riftb(),
        kind().carriers() ? QStringLiteral(" AND Vettore = 1") : QString(),
        column == QLatin1String("PERS_RIF"));
    QString none;
    core::QueryDB2(DatCF, QString(), statement, none);
  });
}

void frmClienti::RicercaCF() {
  core::runProcedure(QStringLiteral("Sect. RicercaCF()"), [&] {
    const core::Session& s = core::session();
    setFocus();
    // The window owns the dialog, so the pointer is guarded: it turns null if the dialog is
    // destroyed while exec runs, and deleting null is harmless.
    QPointer<pickers::frmSqlC> dlg = new pickers::frmSqlC(this);
    const bool suppliers = kind().suppliers();
    dlg->setProperty("Tag", suppliers ? QStringLiteral("Fornitori") : QStringLiteral("Clienti"));
    dlg->setWindowTitle(core::DizionMsg(suppliers ? 773 : 772));
    // The agents are the customers' only.
    if (suppliers) dlg->Command8->setEnabled(false);
    // The error is kept until the dialog is gone and this window is active again, and only then
    // shown.
    core::ErrObject err;
    try {
      dlg->exec();
      // The title set above doubles as a signal: if it is empty once the dialog has closed, the
      // list stays as it is.
      if (dlg && !dlg->windowTitle().isEmpty()) {
        const QString where = pickers::sqlcond::whereClause(dlg->result());
        QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") +
                            riftb() + where + QStringLiteral(" ORDER BY NOMINATIVO");
        // With FastExe and QrySelCF both set, a search without conditions returns no rows instead
        // of the whole table; any condition lifts the limit.
        if (where.isEmpty() && s.FastExe && s.QrySelCF) statement += QStringLiteral(" LIMIT 0");
        QString none;
        core::QueryDB2(DatCF, QString(), statement, none);
      }
    } catch (const std::exception& e) {
      err = core::ErrObject::from(e);
    }
    delete dlg.data();
    activateWindow();
    setFocus();
    core::MsgErrore(err);
  });
}

void frmClienti::Ordina() {
  // The click has toggled the tool's pressed state.
  const ui::Tool* sort = tool(QStringLiteral("Ordina"));
  // The whole table, without the opening's condition.
  QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + riftb() +
                      QStringLiteral(" ORDER BY ") +
                      (sort->checked() ? QStringLiteral("Codice") : QStringLiteral("Nominativo"));
  QString none;
  core::QueryDB2(DatCF, QString(), statement, none);
}

void frmClienti::listMoved() {
  core::runProcedure(QStringLiteral("Sect. DatCF_MoveComplete()"), [&] {
    // Any one of the three marks is enough to ignore the move.
    if (card_->lockFlag() != 0 || DatCF->Tag() == QLatin1String("0") ||
        ui::Tag(GridCF) == QLatin1String("X"))
      return;
    const db::RecordsetPtr rs = DatCF->recordset();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return;
    // An entry chosen beyond the first survives the move. Index -1, left here by the previous
    // row's referent, counts as no choice, so the next row replaces that text.
    if (Combo5->currentIndex() <= 0) {
      const QString referent = rs->field("PERS_RIF").Value().toString().trimmed();
      if (!referent.isEmpty()) {
        // The index goes first, because changing it to -1 empties the edit text.
        Combo5->setCurrentIndex(-1);
        Combo5->setEditText(referent);
        if (Combo5->lineEdit()) Combo5->lineEdit()->selectAll();
      } else {
        Combo5->setCurrentIndex(0);
        if (Combo5->lineEdit()) Combo5->lineEdit()->setSelection(0, 9);
      }
    }
    // A null mark counts as not blocked, and the label stays hidden while Combo5 is visible.
    const QVariant blocked = rs->field("SOSP_CF").Value();
    Label46->setVisible(!blocked.isNull() && blocked.toBool() && !Combo5->isVisible());
  });
}

}  // namespace parties
