/*
 * Opens the counterparty list (customers, suppliers, agents and two subsets of the suppliers) in a
 * modal window and builds the SQL for it. One table maps the kind letter to the database table,
 * condition and caption; seekCFStatement and SeekCF both read it. SeekCF opens the small lookups
 * first and the list last, fits the toolbar to the caller code and shows the window. CFApreMin
 * separately builds a reduced SELECT for callers that need a few columns. The registration at the
 * end makes the window and its opener reachable by name.
 */
#include "pickers/seekcf.h"

#include <QLabel>
#include <memory>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/designedwindow.h"
#include "core/windows/openershape.h"
#include "pickers/frmSeekCF.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The kinds of counterparty: the table, whether the caller's condition applies, the fixed
// condition that replaces it, and the caption.
struct CfKind {
  const char* kind;
  const char* table;
  bool callerCondition;
  // Carries its own " WHERE " because it is appended straight after the table name, whereas a
  // caller's condition gets the word from seekCFStatement.
  const char* fixedCondition;
  // Message number in the dictionary, not a text.
  int caption;
};
const CfKind kCfKinds[] = {
    {"C", "tbClienti", true, "", 939},
    {"F", "tbFornitori", true, "", 940},
    {"A", "tbAgenti", false, "", 1112},
    {"V", "tbFornitori", false, " WHERE VETTORE = 1", 940},
    {"R", "tbFornitori", false, " WHERE RITENUTA = 1", 940},
};

// The comparison is exact and case-sensitive, and an unknown kind gives null, so callers must test
// the result.
const CfKind* cfKind(const QString& kind) {
  for (const CfKind& k : kCfKinds)
    if (kind == QLatin1String(k.kind)) return &k;
  return nullptr;
}

// The toolbar by caller code (read as a number): the callers that have no other site to
// choose, and the document callers whose open items may be looked at.
const int kNoOtherSite[] = {1, 40, 44, 55, 56, 68, 3000, 3001};
const int kWithSchedule[] = {5, 6, 7};

// The array size is deduced from the argument, so codes can be added to the lists above without a
// separate count.
template <size_t N>
bool among(int code, const int (&codes)[N]) {
  for (int c : codes)
    if (c == code) return true;
  return false;
}

// Both settings must be on; the statements built here then end in LIMIT 0 and return no rows.
bool fastOpen() { return core::session().FastExe && core::session().QrySelCF; }

}  // namespace

// Kind "C" with code "211" gives "SELECT * FROM tbClienti WHERE RicarScon = 1 ORDER BY
// NOMINATIVO". That condition replaces the session's QryIntegrCF and is not combined with it.
// Kinds A, V and R ignore both and use their fixed condition, so V gives "WHERE VETTORE = 1"
// whatever the code is.
QString seekCFStatement(const QString& kind, const QString& code) {
  QString condition;
  if (code == QLatin1String("211")) condition = QStringLiteral("RicarScon = 1");
  const CfKind* k = cfKind(kind);
  if (k && k->callerCondition && condition.isEmpty()) condition = core::session().QryIntegrCF;
  if (!condition.isEmpty()) condition = QStringLiteral(" WHERE ") + condition;
  QString source;
  if (k)
    source = QString::fromLatin1(k->table) +
             (k->callerCondition ? condition : QString::fromLatin1(k->fixedCondition));
  QString statement =
      QStringLiteral("SELECT * FROM ") + source + QStringLiteral(" ORDER BY NOMINATIVO");
  if (fastOpen()) statement += QStringLiteral(" LIMIT 0");
  return statement;
}

// The openings form a chain: once one fails the later ones and the show are skipped, and control
// goes straight to the cleanup. The window writes the pick itself, so nothing is read from it
// after the show.
void SeekCF(const QString& kind, const QString& code) {
  ui::setHourglass();
  auto picker = std::make_unique<frmSeekCF>();
  core::ErrObject err;
  try {
    const CfKind* k = cfKind(kind);
    picker->setWindowTitle(core::DizionMsg(k ? k->caption : 940));
    picker->vrf->setText(code);
    picker->vrf1->setText(kind);
    const core::Session& s = core::session();
    // Each data control has a connection of its own: DatValut's is VARIE's, which the
    // document delivery reads a currency through.
    auto open = [&picker](db::DataControl* data, const QString& path, const QString& sql) {
      db::Connection::Ptr cn;
      db::Recordset::Ptr rs;
      return core::ApriDBAdo(picker.get(), data, path, sql, cn, rs) == 0;
    };
    const QString clienti = s.PathDitta + QStringLiteral("CLIENTI.mdf");
    // The toolbar lists and the test for 801 use this number, while seekCFStatement compares the
    // code as a text.
    const int number = core::leadingNumber(code);
    // The list opens last: a statement after it on its file or server session would make it
    // read every row before the first paint.
    bool opened = true;
    // Only customers and suppliers get the currency table; for the other kinds DatValut is left
    // unopened.
    if (kind == QLatin1String("C") || kind == QLatin1String("F"))
      opened = open(picker->DatValut, s.PathAltro + QStringLiteral("VARIE.mdf"),
                    QStringLiteral("SELECT CODICE FROM tbValute"));
    // Empty: its connection reads the ticket's e-mail address on confirm.
    if (opened && number == 801)
      opened = open(picker->DatEmail, clienti, QStringLiteral("SELECT SQZ FROM tbEmailC LIMIT 0"));
    if (opened) opened = open(picker->DatSeekCF, clienti, seekCFStatement(kind, code));
    if (opened) {
      ui::DoEvents();
      // The agents' table names its code column CODICE_AG, so the first grid column must be bound
      // again or it would look for CODICE.
      if (kind == QLatin1String("A"))
        picker->GridSeekCF->Columns()[0].setDataField(QStringLiteral("CODICE_AG"));
      if (among(number, kNoOtherSite))
        if (ui::Tool* t = picker->tool(QStringLiteral("Altra Sede"))) t->setVisible(false);
      picker->enableSchedule(among(number, kWithSchedule));
      picker->ActiveBar21->RecalcLayout();
      ui::restorePointer();
      picker->pick();
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  ui::restorePointer();
  core::MsgErrore(err);
  picker->close();
}

// With extra "NOTE", flags "01" and table "tbFornitori", the columns are the base set, NOTE and
// the price and discount group, without ULTVEND. The first flag adds the payment and tax columns.
// Missing flags count as off, so an empty text is allowed.
QString CFApreMin(QString& extra, const QString& flags, const QString& table) {
  QString text;
  try {
    // The extra columns are taken first, because the same parameter is overwritten with the
    // finished statement at the end.
    const QString more = extra.isEmpty() ? QString() : QStringLiteral(", ") + extra;
    const QString upper = table.toUpper();
    QString base;
    if (upper == QLatin1String("TBAGENTI")) {
      base =
          QStringLiteral("CODICE_AG, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, CODICEPLUS");
    } else {
      base = QStringLiteral(
          "CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, CODICEPLUS, FIDO, PRIVATO, "
          "PART_IVA, COD_FISC, ESTERO, SOSP_CF, GESTPART, RITENUTA");
      if (upper == QLatin1String("TBCLIENTI")) base += QStringLiteral(", RICARSCON");
    }
    text = QStringLiteral("SELECT ") + base + more;
    if (flags.left(1) == QLatin1String("1"))
      text +=
          QStringLiteral(", CODICE_PAG, ALIQCOD, ALIQIVA, PERC_IVA, PERC_IND, FORZALIQ, VALUTA");
    if (flags.mid(1, 1) == QLatin1String("1")) {
      text += QStringLiteral(", PREZZ_LIST, SCONTO, SCONTO1, FATTMAGG, FATMLT");
      if (upper != QLatin1String("TBFORNITORI")) text += QStringLiteral(", ULTVEND");
    }
    if (!table.isEmpty()) text += QStringLiteral(" FROM ") + db::sql::tableName(table);
    // An empty list: the row limit stays last whatever the caller appends.
    if (fastOpen()) text += QStringLiteral(" LIMIT 0");
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. CFApreMin()"));
  }
  // The statement goes back both ways, so a caller that passes its variable loses the column list
  // it held. After a reported failure this is the text as far as it was built.
  extra = text;
  return text;
}

// Works on a copy, so the caller's column list stays unchanged and the statement comes back as the
// result alone.
QString CFApreMin(const QString& extra, const QString& flags, const QString& table) {
  QString copy = extra;
  return CFApreMin(copy, flags, table);
}

void registerCounterpartyPicker() {
  core::registerWindow<frmSeekCF>(QStringLiteral("frmSeekCF"));
  // The arguments are read by position, first the kind and then the code. One that is missing
  // becomes an empty text, and the opener returns 0 whatever the user did in the window.
  core::registerWindowOpener(QStringLiteral("SeekCF"), QStringLiteral("frmSeekCF"),
                             [](QVariantList& args) {
                               SeekCF(args.value(0).toString(), args.value(1).toString());
                               return 0;
                             });
}

}  // namespace pickers
