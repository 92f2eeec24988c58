/*
 * Moves party, causal and withholding values between open recordsets, column by column, choosing
 * the columns by a caller code or by flags found in the source row. The document path first turns
 * the code into a code column and a name column, then adds groups of further columns for
 * particular codes. The journal path has two halves, one for the causal and one for the party;
 * both write VALUTA, CAMBIO, NUMDEC, GESTPART and GESTRIT, so the later call decides these. The
 * party half also reads the NOTACRED that the causal half writes, and pulls in the withholding
 * settings when the party calls for them.
 */
#include "docengine/recorddata.h"

#include <initializer_list>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "docengine/prices.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;
using platform::ui::Dialogs;

namespace {

bool oneOf(int code, std::initializer_list<int> codes) {
  for (int c : codes)
    if (code == c) return true;
  return false;
}

// Blank text counts as no value, but a stored 0 counts as one, so a zero is still copied wherever
// this test guards a column.
bool hasValue(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

// Both recordsets must have each column under the same name; columns named differently are
// assigned singly by the callers.
void copy(db::Recordset& target, db::Recordset& source,
          std::initializer_list<const char*> columns) {
  for (const char* c : columns) target(c) = source(c).Value();
}

// The code and name columns of a caller code; an empty name column means none.
void targetPartyColumns(const QString& code, const QString& kind, QString& codeColumn,
                        QString& nameColumn) {
  // A code that is not a number becomes 0 and so keeps the two default column names.
  const int n = code.toInt();
  codeColumn = QStringLiteral("CODICE_CF");
  nameColumn = QStringLiteral("NOMINATIVO");
  if (oneOf(n, {15, 41, 42, 600, 3000, 3001, 801})) {
    nameColumn = QStringLiteral("NOMIN_CF");
  } else if (n == 6003) {
    codeColumn = QStringLiteral("IGCODICE_CF");
    nameColumn = QStringLiteral("IGNOMIN_CF");
  } else if (n == 6021) {
    codeColumn = QStringLiteral("CODICE_CFF");
    nameColumn = QStringLiteral("NOMIN_CFF");
  } else if (n == 603) {
    // The two counterparties of a transport job: the customer's and the supplier's columns.
    const QString k = kind.trimmed().toUpper();
    // The kind matters for the column names only under 603, where it picks the suffix: "C" gives
    // CODICE_CFRF1 and NOMIN_CFRF1, "F" gives the RF2 pair. Anything else must stop here, before a
    // row is added or a column written.
    if (k != QLatin1String("C") && k != QLatin1String("F"))
      throw std::invalid_argument("counterparty kind must be C or F");
    const QString suffix = k == QLatin1String("C") ? QStringLiteral("RF1") : QStringLiteral("RF2");
    codeColumn = QStringLiteral("CODICE_CF") + suffix;
    nameColumn = QStringLiteral("NOMIN_CF") + suffix;
  } else if (n == 6031 || n == 6032) {
    // The last digit of the code selects the column: 6031 writes CODICE_CFF1 and 6032 writes
    // CODICE_CFF2. The cleared name makes the caller skip the name.
    codeColumn = QStringLiteral("CODICE_CFF") + code.trimmed().right(1);
    nameColumn.clear();
  }
}

}  // namespace

void ElabDatiAnagr(const QString& code, const QString& kind, int mode, db::Recordset& target,
                   db::Recordset& party, const QString& card) {
  // Declared outside the try so that the handler can tell whether this call added the row; an edit
  // already pending in another mode is not cancelled.
  bool added = false;
  core::runProcedure(QStringLiteral("Sect. ElabDatiAnagr()"), [&] {
    try {
      const int n = code.toInt();
      QString codeColumn, nameColumn;
      targetPartyColumns(code, kind, codeColumn, nameColumn);
      if (mode == 2) {
        target.AddNew();
        added = true;
      }
      target(codeColumn) = party("CODICE").Value();
      if (!nameColumn.isEmpty()) target(nameColumn) = party("NOMINATIVO").Value();
      if (oneOf(n, {30, 41, 42, 3000, 3001}))
        copy(target, party, {"ESTERO", "GESTPART", "RITENUTA"});
      if (oneOf(n, {41, 42, 3000, 3001})) copy(target, party, {"BANCAINC"});
      if (n == 30) target("TIPO_CF") = kind;
      if (n == 64) copy(target, party, {"CODCAUSRIT"});
      if (n == 211) {
        target("FATMLT1") = party("FATMLT").Value();
        target("DATA1") = core::session().DataLogin;
        copy(target, party, {"RICARSCON"});
      }
      if (oneOf(n, {3000, 3001, 6031, 6032})) copy(target, party, {"CODICE_MRC", "GRUPPO_MRC"});
      // These codes end with the columns copied so far. The prefix test covers 603, 6031 and 6032,
      // while 6003 and 600 begin differently: 6003 is therefore listed, and 600 goes on to its
      // discount and card number.
      const bool stops = oneOf(n, {21, 30, 41, 42, 64, 211, 310, 801, 3100, 6003, 6021}) ||
                         code.trimmed().left(3) == QLatin1String("603");
      if (!stops) {
        if (n != 24) copy(target, party, {"PREZZ_LIST", "RICARSCON"});
        if (n == 24 && kind.trimmed().toUpper() == QLatin1String("F")) target("CLIFOR") = 1;
        if (oneOf(n, {15, 3000, 3001}))
          copy(target, party, {"FAX", "PERS_RIF", "LINGUART", "FORZALIQ", "FATMLT"});
        if (n == 600) {
          // A party without a discount leaves the target's SCONTOVAL as it was, instead of
          // blanking it.
          if (hasValue(party("SCONTO1").Value())) target("SCONTOVAL") = party("SCONTO1").Value();
          target("NUMTESS") = card;
        }
      }
      if (mode == 2) target.Update();
    } catch (...) {
      // The new row of mode 2 is not saved half filled.
      if (added && target.EditMode() == db::adEditAdd) target.CancelUpdate();
      throw;
    }
  });
}

// Only filled settings overwrite the target, so a blank one keeps what the row already had. When
// the settings cannot be opened the target stays untouched.
void ElabRitenuta(db::Recordset& target, db::Recordset* source) {
  core::runProcedure(QStringLiteral("Sect. ElabRitenuta()"), [&] {
    db::ConnectionPtr cn;
    db::RecordsetPtr conf;
    if (!source) {
      if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("ANNI.mdf"),
                          QStringLiteral("SELECT INTEGRAT, RITACC, RITIMP, ENASARCO, TIPOCAUSRIT "
                                         "FROM tbConf"),
                          cn, conf) != 0)
        return;
      // The raw pointer borrows from `conf`, which must stay alive until the copy is done.
      source = conf.get();
    }
    if (!source->eof() && !source->bof())
      for (const char* c : {"INTEGRAT", "RITACC", "RITIMP", "ENASARCO", "TIPOCAUSRIT"})
        if (hasValue(source->field(c).Value())) target(c) = source->field(c).Value();
    // Closes only what was opened here; a source passed in stays open for its caller.
    if (conf) conf->Close();
    if (cn) cn->Close();
  });
}

void ElabDatiPN(const QString& kind, db::Recordset& journal, db::Recordset& party,
                db::Recordset& currencies) {
  core::runProcedure(QStringLiteral("Sect. ElabDatiPN()"), [&] {
    journal("CODICE_CF") = party("CODICE").Value();
    copy(journal, party, {"NOMINATIVO", "CODICE_PAG", "ALIQCOD", "PERC_IVA", "PERC_IND", "VALUTA"});
    journal("NUMDEC") = core::session().NumDec;
    // Rate 1 and the session's decimals are the starting values; they are set before
    // GestValuteDoc, which receives the journal row and comes after them. When it returns true the
    // remaining columns are not written.
    journal("CAMBIO") = 1;
    const db::ConnectionPtr cn = currencies.ActiveConnection();
    if (GestValuteDoc(party("VALUTA").Value().toString(), journal,
                      cn ? cn->ConnectionString() : QString()))
      return;
    if (kind.trimmed().toUpper() == QLatin1String("C"))
      copy(journal, party, {"CODICE_AG", "CODICE_AG1"});
    copy(journal, party, {"ESTERO", "GESTPART"});
    journal("GESTRIT") = party("RITENUTA").Value();
    copy(journal, party, {"PREFATTURA", "FLAG8", "FLAG9"});
    journal("PCPART") = QString();
    // PCPART is emptied first, so a journal row with NOTACRED set, or a party without one, ends
    // with an empty text and not the previous party's value.
    if (journal("NOTACRED").Value().toInt() == 0 && hasValue(party("PCPART").Value()))
      journal("PCPART") = party("PCPART").Value().toString().trimmed();
    journal("CEE") = 0;
    journal("CODCAUSINT") = 0;
    copy(journal, party, {"PA"});
    // CEE is taken over only from a party whose ISO is filled, and a nonzero CEE then sets
    // CODCAUSINT to 1. With ISO blank both stay at the 0 just written, even if the party's CEE is
    // 1.
    if (hasValue(party("ISO").Value())) journal("CEE") = party("CEE").Value();
    if (journal("CEE").Value().toInt() != 0) journal("CODCAUSINT") = 1;
    if (hasValue(party("CODCAUSRIT").Value())) copy(journal, party, {"CODCAUSRIT"});
    if (party("RITENUTA").Value().toInt() != 0) ElabRitenuta(journal, nullptr);
    journal("FLAG5") = party("AUTOFATT").Value();
  });
}

void ElabDatiCaus(int mode, db::Recordset& journal, db::Recordset& causal, double number,
                  const QString& text, QString& note, bool openItems, bool withholding) {
  core::runProcedure(QStringLiteral("Sect. ElabDatiCaus()"), [&] {
    const core::Session& s = core::session();
    journal("OPERATORE") = s.NomeUtente.trimmed();
    journal("VALUTA") = s.ValutaPrdf;
    journal("CAMBIO") = 1;
    journal("NUMDEC") = s.NumDec;
    journal("NUMCAUS") = number;
    journal("CAUSALE") = (text.isEmpty() ? causal("CAUSALE").Value().toString() : text).left(30);
    // The fraction is dropped for the tests below, while NUMCAUS keeps the number as passed.
    const int n = int(number);
    // Causal 12 with an empty note takes the causal's note; causal 33, or a note already typed,
    // does not. The caller gets the full text back, and the journal keeps its first 30 characters.
    if (n > 9 && n != 32 && n != 33 && n != 34 && note.isEmpty() &&
        hasValue(causal("NOTE").Value()))
      note = causal("NOTE").Value().toString();
    journal("NOTE") = note.left(30);
    copy(journal, causal, {"REGIVA", "REGIVACEE", "IVASOSP", "IVA74TER", "CONTSEMPL", "SOGGETTO"});
    journal("NUMDOC") = 0;
    journal("FATTFORN") = QString();
    // DATAREG must already be in the row, since it is copied here; without a positive REGIVA the
    // date is set to null.
    if (causal("REGIVA").Value().toInt() > 0)
      journal("DATAREGCMP") = journal("DATAREG").Value();
    else
      journal("DATAREGCMP") = QVariant();
    const int gestPart = causal("GESTPART").Value().toInt();
    const int gestRit = causal("GESTRIT").Value().toInt();
    // GESTPART is reduced to 0 or 1 while NOAPRCHIUD keeps the causal's own number: in mode 0 a
    // causal value of 2 gives GESTPART 1 and NOAPRCHIUD 2. GESTRIT and NOPAGFATT split the same
    // way.
    journal("GESTPART") = mode == 1 ? int(openItems) : (gestPart > 0 ? 1 : 0);
    journal("NOAPRCHIUD") = gestPart;
    journal("GESTRIT") = mode == 1 ? int(withholding) : (gestRit > 0 ? 1 : 0);
    journal("NOPAGFATT") = hasValue(causal("GESTRIT").Value()) ? gestRit : 0;
    journal("TIPOPAG0") = causal("TIPOPAG").Value();
    journal("NUMDOC0") = causal("NUMDOC").Value();
    journal("NUMPROT0") = causal("NUMPROT").Value();
    copy(journal, causal, {"AUTONUM", "NOTACRED", "RETTIFICA", "INSOLUTO", "CAUSANA", "CAUSTES"});
  });
}

// Changes the current row without saving it. An error partway is shown, and the columns already
// emptied stay changed in the pending row.
void CancDatiAnagr(db::Recordset& rs, const QString& suffix, bool clearAddress, bool ask) {
  try {
    if (ask &&
        Dialogs::msgBox(core::DizionMsg(230), platform::ui::vbYesNo | platform::ui::vbQuestion) !=
            platform::ui::vbYes)
      return;
    rs(QStringLiteral("CODICE_CF") + suffix) = 0;
    const QString name = QStringLiteral("NOMIN_CF") + suffix;
    // Compared without outer blanks, so padding in the column does not hide the text that must be
    // kept.
    if (rs(name).Value().toString().trimmed() != core::DizionMsg(974).trimmed())
      rs(name) = QString();
    if (clearAddress)
      for (const char* c : {"INDIRIZ_CF", "LOCALIT_CF", "PROVINC_CF", "CAP_CF", "PARTIVA_CF"})
        rs(QLatin1String(c) + suffix) = QString();
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

}  // namespace docengine
