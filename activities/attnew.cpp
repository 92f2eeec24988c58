// The opener of the activity reports window (its four modes) and the creation of a report from
// the contract of mode 1. A new report's visible number is the highest key of the year's
// reports plus 1: it is taken and the head added in one transaction that holds the year's
// number row of tbNumRis, so two workstations creating at once get different numbers.

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>

#include "activities/atttx.h"
#include "activities/frmCCAtt.h"
#include "activities/frmCCSqlAtt.h"
#include "core/data/dbopen.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "core/windows/openershape.h"
#include "docdialogs/addresssets.h"
#include "docengine/documents.h"
#include "docengine/numbering.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The year of a mode: the year text's last two digits in mode 3, else the working year.
QString openerYear(int mode, const QString& yearText) {
  // In mode 3 "2024" gives "24", while a text shorter than two characters, such as "4", falls back
  // to the working year like the other modes.
  const QString y = yearText.trimmed();
  return mode == 3 && y.size() >= 2 ? y.right(2) : core::session().AnnoSuff;
}

// Reads the contract's current row, so the caller has to make sure there is one; ElabNewwAtt tests
// eof and bof before its first call.
QVariant contractValue(const db::RecordsetPtr& cc, const QString& field) {
  return cc->field(field).Value();
}

}  // namespace

// Adds the head and returns its key. The key stays 0 when the work stops before the head is saved,
// and ElabNewwAtt takes 0 as "nothing created". The suffix picks the contract's customer columns:
// empty reads CODICE_CF, "1" reads CODICE_CF1.
qlonglong addReportHead(const db::RecordsetPtr& cc, const QString& yy, const QString& suffix) {
  const QString table = QStringLiteral("tbMov") + yy;
  qlonglong key = 0;
  runReportTransaction(QStringLiteral("New activity"), [&](const db::ConnectionPtr& cn) {
    // The year's number row of the reports, held until the head is saved.
    docengine::holdNumberRow(cn, table, yy);
    // In a year without reports MAX gives null, which reads as 0, so the first report gets number
    // 1; with a highest key of 41 the next number is 42.
    qlonglong highest = 0;
    {
      // The enclosing braces end the query before the head is added on the same connection.
      QSqlQuery q = cn->exec(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + table);
      if (q.next()) highest = q.value(0).toLongLong();
    }
    auto rs = db::Recordset::create();
    // LIMIT 0 brings the columns without loading reports: the recordset serves only to add one.
    rs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0"), cn);
    rs->AddNew();
    // This column ties the report to its contract; the list of mode 1 filters on it.
    rs->field("NUMERO_DOC1") = contractValue(cc, QStringLiteral("NUMERO_DOC"));
    rs->field("NUMERO") = highest + 1;
    rs->field("DATA") = core::session().DataLogin;
    rs->field("CODICE_CF") = contractValue(cc, QStringLiteral("CODICE_CF") + suffix);
    rs->field("NOMIN_CF") = contractValue(cc, QStringLiteral("NOMIN_CF") + suffix);
    rs->Update();
    // NUMERO_DOC is not set above, so the key can be read only once Update has saved the row.
    key = rs->field("NUMERO_DOC").Value().toLongLong();
    rs->Close();
    return true;
  });
  return key;
}

// Creates a report in three stages: addReportHead saves a minimal head, the list is read again and
// the card opened on it, then the remaining head fields are filled from the contract, the customer
// and the session. It returns true only when the last stage is reached.
bool frmCCAtt::ElabNewwAtt() {
  bool created = false;
  core::runProcedure(QStringLiteral("Sect. ElabNewwAtt()"), [&] {
    const db::RecordsetPtr cc = DatCC->recordset();
    // The contract has to be on a row, since the head is copied from it.
    if (!cc || !cc->isOpen() || cc->eof() || cc->bof()) return;
    const core::Session& s = core::session();
    const QVariant second = contractValue(cc, QStringLiteral("NOMIN_CF1"));
    // A contract with a second name (NOMIN_CF1 neither null nor blank) gives the report that
    // second customer: the suffix "1" turns INDIRIZ_CF into INDIRIZ_CF1, and so on. Number, name
    // and address must use the same suffix, or they would describe two different customers.
    const QString suffix = !second.isNull() && !second.toString().trimmed().isEmpty()
                               ? QStringLiteral("1")
                               : QString();
    const QString yy = yearSuffix();
    const qlonglong key = addReportHead(cc, yy, suffix);
    if (key == 0) return;
    const db::RecordsetPtr list = DatMov->recordset();
    // The head was added through a recordset of its own, so the list has to be read again to
    // contain it. Find searches forward from the current row, hence the move to the first one.
    list->Requery();
    list->MoveFirst();
    list->Find(QStringLiteral("NUMERO_DOC = ") + QString::number(key));
    if (list->eof()) return;
    // The caption is set before the tab is opened. CapScheda with the dots is one of the two
    // captions under which a double click on a row opens its detail for editing.
    SSTab1->setTabCaption(1, s.CapScheda + QStringLiteral("..."));
    // A position remembered before the Requery no longer applies.
    Segnalibro = QVariant();
    SSTab1->setTab(1);
    // The head is written only if the card really opened and the report's lock is held; LockAtt at
    // 0 means there is no lock to write under.
    if (SSTab1->Tab() != 1 || LockAtt == 0) return;
    const db::RecordsetPtr head = DatMov->recordset();
    // Copies one contract field into the head; the names may differ, as with TIPOF2 going into
    // TIPOF0.
    auto from = [&](const char* field, const QString& ccField) {
      head->field(QLatin1String(field)) = contractValue(cc, ccField);
    };
    // The status is stored as a coded text, entry 0 of list 10, the same list number the opener
    // gives to Combo1.
    head->field("EVASO") = core::CodedStored(10, 0);
    // The address follows the suffix of the chosen customer; the contract terms after it have one
    // set of columns and take none.
    for (const char* f : {"INDIRIZ_CF", "LOCALIT_CF", "PROVINC_CF", "CAP_CF", "PARTIVA_CF"})
      from(f, QLatin1String(f) + suffix);
    for (const char* f :
         {"CODICE_PAG", "TIPO", "CODICE_MRC", "GRUPPO_MRC", "OREMINFATT", "COSTOFIX", "CODICE_AG",
          "CODICE_AG1", "ESTERO", "NAZIONE", "VALUTA", "CAMBIO"})
      from(f, QLatin1String(f));
    // The hourly and travel costs come over only when the contract's INSSUATT is set, while
    // COSTOFIX above is copied in either case. CalcolaDoc adds COSTOTRASF and COSTOFIX to the
    // totals of charged labour.
    if (contractValue(cc, QStringLiteral("INSSUATT")).toInt() != 0) {
      from("COSTOORA", QStringLiteral("COSTOORA"));
      from("COSTOTRASF", QStringLiteral("COSTOTRASF"));
    }
    // List "1" is the starting value; an invoice-to customer found below replaces it with its own.
    head->field("PREZZ_LIST") = QStringLiteral("1");
    if (!contractValue(cc, QStringLiteral("TIPOF2")).isNull())
      from("TIPOF0", QStringLiteral("TIPOF2"));
    // The invoice-to customer, when the contract names one that exists; else the report's own
    // customer gives the bank data and the pricing mode.
    db::ConnectionPtr clienti;
    db::RecordsetPtr none;
    // No window, control or statement is passed: the call serves only to get a connection to the
    // customers.
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CLIENTI.mdf"), QString(),
                        clienti, none) != 0)
      return;
    auto customer = db::Recordset::create();
    // A null code reads as 0, which counts as no invoice-to customer.
    const qlonglong invoiceTo = contractValue(cc, QStringLiteral("CODICE_CFF2")).toLongLong();
    bool found = false;
    if (invoiceTo > 0) {
      customer->Open(QStringLiteral("SELECT CODICE, NOMINATIVO, PREZZ_LIST, PCPART, RICARSCON, "
                                    "VAR1, VAR2, VAR22, BANCAINC FROM tbClienti WHERE CODICE = ?"),
                     clienti, db::adOpenForwardOnly, db::adLockReadOnly, {invoiceTo});
      // A code that no customer has leaves found false, so the report's own customer is looked up
      // instead.
      found = !customer->eof();
      if (found) {
        head->field("CODICE_CFF") = customer->field("CODICE").Value();
        head->field("NOMIN_CFF") = customer->field("NOMINATIVO").Value();
        head->field("PREZZ_LIST") = customer->field("PREZZ_LIST").Value();
        // A customer without PCPART leaves the head's value as it is.
        if (!customer->field("PCPART").isNull())
          head->field("PCPART") = customer->field("PCPART").Value();
      }
    }
    if (!found) {
      // The report's own customer supplies just the columns read below. The price list and the
      // invoice-to fields are not touched on this path.
      customer = db::Recordset::create();
      customer->Open(QStringLiteral("SELECT RICARSCON, VAR1, VAR2, VAR22, BANCAINC FROM tbClienti "
                                    "WHERE CODICE = ?"),
                     clienti, db::adOpenForwardOnly, db::adLockReadOnly,
                     {head->field("CODICE_CF").Value()});
      found = !customer->eof();
    }
    if (s.PrdFsc) head->field("RICARSCON") = 1;
    if (found) {
      head->field("VAR1") = customer->field("VAR1").Value();
      // The two bank codes are cut to their first five characters: "1234567" is stored as "12345".
      head->field("ABI") = customer->field("VAR2").Value().toString().left(5);
      head->field("CAB") = customer->field("VAR22").Value().toString().left(5);
      head->field("BANCAINC") = customer->field("BANCAINC").Value();
      head->field("RICARSCON") = customer->field("RICARSCON").Value();
    }
    customer->Close();
    head->field("TEMPICONS") = QString();
    head->field("CLFR_CAUS") = QString();
    head->field("TIPO_CAUS") = QStringLiteral("P");
    // The VAT code, rate and non-deductible share are kept on the report itself; rowContext reads
    // them back from the head for the amounts of its rows.
    head->field("ALIQCOD") = s.IvaCod;
    head->field("PERC_IVA") = double(s.PercIva);
    head->field("PERC_IND") = double(s.PercInd);
    // The last argument makes the text exactly 30 characters: a 7-character text gets 23 blanks, a
    // longer one is cut. OPERATORE is brought to 15 in the same way.
    head->field("ALIQIVA") = s.AliqIva.leftJustified(30, QLatin1Char(' '), true);
    head->field("NUMDEC") = s.NumDec;
    head->field("COLLPES1") = s.AutoColPes ? 1 : 0;
    head->field("GESTPART") = 1;
    head->field("OPERATORE") = s.NomeUtente.leftJustified(15, QLatin1Char(' '), true);
    // The member has to follow the stored field, since rowContext passes it to the amounts rule as
    // the pricing mode.
    Ricarscon = head->field("RICARSCON").Value().toInt() != 0;
    refreshHead();
    created = true;
  });
  return created;
}

void frmCCAtt::Nuovo() {
  core::runProcedure(QStringLiteral("Sect. Nuovo()"), [&] {
    // A report is created from a contract, so the command works in mode 1 only, and from the list.
    if (Modo != 1 || SSTab1->Tab() != 0) return;
    if (ElabNewwAtt()) {
      MaskEdBox1->setFocus();
      MaskEdBox1->setSelection(0, 15);
    }
  });
}

// Describes the window to the shared opener as a set of values and callbacks, then runs it. The
// callbacks depend on one another: prepare writes SqlFAD0, the data entry of DatMov reads it, and
// opened works on the list that comes of it. The callbacks hold copies of the arguments, or of the
// year alone.
int Attivita_Mngmt(int mode, QWidget* caller, qlonglong number, const QString& yearText) {
  const QString yy = openerYear(mode, yearText);
  core::OpenerShape s;
  s.name = QStringLiteral("Attivita_Mngmt");
  s.window = QStringLiteral("frmCCAtt");
  s.key = QStringLiteral("Seicentodue");
  s.tag = QString::fromUtf8("Attività ...");
  s.caption = core::CaptionSource::fromMessage(1407);
  s.prepare = [=](QWidget* w) {
    // The caller's year text names the tables only as two digits of a year.
    docengine::docTable(602, yy);
    auto* att = static_cast<frmCCAtt*>(w);
    att->Modo = mode;
    // In the modes that show one report by its key this flag is on, and OreLav then hides a button
    // of the hours window.
    att->TckOnOff = mode == 2 || mode == 3;
    const int f = core::session().NoFatMlt;
    // The factor column shows for the values 1, 4 and 6; NomiCol applies the same test and the two
    // have to agree.
    att->GridMovv->Columns()[kColFactor].setVisible(f == 1 || f == 4 || f == 6);
    if (mode == 3) {
      ui::Tool* anno = att->tool(QStringLiteral("Anno"));
      // Choosing the year in code must not run the year change, which would open the list before
      // its statement is ready.
      const QSignalBlocker quiet(att->ActiveBarPrc);
      // The list holds four-digit years: "24" is looked for as "2024". A year not in the list is
      // shown as the caller wrote it.
      const int at = anno->items().indexOf(QStringLiteral("20") + yy);
      if (at >= 0)
        anno->setListIndex(at);
      else
        anno->setText(yearText);
      // A year without report tables shows no window.
      db::ConnectionPtr cn;
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr,
                          core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"), QString(),
                          cn, none) != 0)
        throw std::runtime_error("CONTRATTI");
      bool exists = false;
      // The year counts as present when its row table is in the catalog, whatever the case of the
      // name.
      for (const QString& t : core::tablesOfCatalog(cn))
        exists = exists || t.compare(QStringLiteral("tbMovv") + yy, Qt::CaseInsensitive) == 0;
      if (!exists)
        throw std::runtime_error(QStringLiteral("tbMovv%1 does not exist").arg(yy).toStdString());
    }
    // Every list statement of the window starts from this column text, so it must be set before
    // the first one is built. The added columns are used outside the grid's own: the ticket search
    // reads REQNUM and the print dialog OPERATORE.
    att->StrAdo0 = core::CampiGrid(att->GridMov) + QStringLiteral(", CODICE_CF, OPERATORE, REQNUM");
    const bool quick = core::session().AccessoRapido;
    QString filter;
    if (mode == 1 && caller) {
      // The contract is taken from the caller's data control named "DatMov". Without that control,
      // or with no contract current in it, the list is not filtered.
      if (auto* contract = caller->findChild<db::DataControl*>(QStringLiteral("DatMov"));
          contract && contract->recordset() && !contract->recordset()->eof())
        filter = QStringLiteral(" WHERE NUMERO_DOC1 = ") +
                 QString::number(contract->recordset()->field("NUMERO_DOC").Value().toLongLong());
    } else if (mode == 2 || mode == 3) {
      // One report by its key: number 57 gives " WHERE NUMERO_DOC = 57".
      filter = QStringLiteral(" WHERE NUMERO_DOC = ") + QString::number(number);
    }
    att->SqlFAD0 = QStringLiteral("SELECT ") + att->StrAdo0 + QStringLiteral(" FROM tbMov") + yy +
                   filter + QStringLiteral(" ORDER BY ") + frmCCAtt::dateOrder(quick) +
                   QStringLiteral(", NUMERO_DOC") +
                   (quick ? QStringLiteral(" DESC LIMIT 26") : QString());
  };
  // The statement is given as a function because SqlFAD0 is still empty while this description is
  // built.
  s.data = {{QStringLiteral("DatMov"), QStringLiteral("CONTRATTI.mdf"), false,
             [](QWidget* w) -> QString { return static_cast<frmCCAtt*>(w)->SqlFAD0; }},
            {QStringLiteral("DatMovv"), QStringLiteral("CONTRATTI.mdf"), false,
             [yy](QWidget*) -> QString {
               // The rows open empty; only the table of the year is fixed here, through the
               // captured two digits.
               return QStringLiteral("SELECT NUMERO_DOC FROM tbMovv") + yy +
                      QStringLiteral(" LIMIT 0");
             }}};
  s.opened = [=](QWidget* w) {
    auto* att = static_cast<frmCCAtt*>(w);
    const db::RecordsetPtr list = att->DatMov->recordset();
    // FastExe leaves the list where it opened, without the move to the last report.
    if (!core::session().FastExe && list && list->RecordCount() > 0) list->MoveLast();
    if (mode == 1) {
      // The contract control gets the caller's own recordset, not a new query, so a new report is
      // made from the contract the caller stands on.
      if (auto* contract =
              caller ? caller->findChild<db::DataControl*>(QStringLiteral("DatMov")) : nullptr)
        att->DatCC->setRecordset(contract->recordset());
    } else {
      att->applyViewMode();
    }
    // From the main window its tool stays off while the window is open.
    if (mode == 0)
      core::setToolsEnabled(core::mainToolbar(),
                            {{QStringLiteral("zToolbar1"), QString::fromUtf8("Attività")}}, false);
  };
  if (mode == 0) s.toolsOff = {{QStringLiteral("zToolbar1"), QString::fromUtf8("Attività")}};
  // The status list in the user's language (the default one keeps the window's own texts).
  s.listsBefore = {{10, QStringLiteral("Combo1"), 1, false}};
  s.show = core::ShowMode::Modal;
  s.edition = 4;
  s.section = [](int) -> QString { return QStringLiteral("Sect. Attivita_Mngmt()"); };
  return core::runOpener(s);
}

// Makes the window known by name and lets other parts open it through a list of values instead of
// a direct call.
void registerActivityWindow() {
  core::registerWindow<frmCCAtt>(QStringLiteral("frmCCAtt"));
  registerActivitySearchDialog();
  core::registerWindowOpener(
      QStringLiteral("Attivita_Mngmt"), QStringLiteral("frmCCAtt"), [](QVariantList& args) {
        // (mode, window, caller, report key, year text)
        QObject* caller = args.value(2).value<QObject*>();
        // A missing argument reads as its default: a shorter list gives mode 0, no caller, key 0
        // and an empty year text.
        return Attivita_Mngmt(args.value(0).toInt(), qobject_cast<QWidget*>(caller),
                              args.value(3).toLongLong(), args.value(4).toString());
      });
}

}  // namespace activities
