// The opener of the service calls window (its four modes), the creation of a call from the
// contract of mode 1 and the deletion of a call. A new call's number is taken and the call
// added in one transaction that holds the year's number row of tbNumRis, so two workstations
// creating at once get different numbers, also when both fill a gap of the keys.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

#include "activities/atttx.h"
#include "activities/frmCCCh.h"
#include "activities/frmCCSqlCh.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "docengine/numbering.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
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

// The year of a mode: the year text's last two characters in mode 3, else the working year.
QString callYear(int mode, const QString& yearText) {
  // In mode 3 "2023" gives "23"; a text shorter than two characters falls back to the working
  // year. Whether the two characters are digits is tested later, in prepare.
  const QString y = yearText.trimmed();
  return mode == 3 && y.size() >= 2 ? y.right(2) : core::session().AnnoSuff;
}

// The columns the list reads besides the grid's; mode 1 reads what the evasion of the list
// needs.
QString listColumns(frmCCCh* w, int mode) {
  // A column the grid already shows is not added again, whatever its case. The result becomes
  // StrAdo0, which the later reloads reuse, so they keep reading the same columns as the first
  // statement.
  QStringList cols = core::CampiGrid(w->GridCh).split(QStringLiteral(", "), Qt::SkipEmptyParts);
  QStringList more{QStringLiteral("SQZ"), QStringLiteral("TOTXXX")};
  if (mode == 1)
    more << QStringLiteral("NUMERO") << QStringLiteral("NUMDEC") << QStringLiteral("ESITO")
         << QStringLiteral("DATA1") << QStringLiteral("OREDAL1") << QStringLiteral("OREAL1")
         << QStringLiteral("TEMPORIS") << QStringLiteral("COSTORIS") << QStringLiteral("COSTOFIX")
         << QStringLiteral("OREMINFATT") << QStringLiteral("RMA");
  for (const QString& c : more)
    if (!cols.contains(c, Qt::CaseInsensitive)) cols << c;
  return cols.join(QStringLiteral(", "));
}

// The caller is searched for a data control named DatMov; without a caller or such a control the
// result is null, which users of it must test.
db::RecordsetPtr contractOf(QWidget* caller) {
  auto* contract = caller ? caller->findChild<db::DataControl*>(QStringLiteral("DatMov")) : nullptr;
  return contract ? contract->recordset() : nullptr;
}

}  // namespace

// Needs a contract with a current row. Returns the new call's SQZ, or 0 if the transaction body
// never got as far as reading it; NuovaChiamata() takes 0 as no call created.
qlonglong addCall(const db::RecordsetPtr& contract, const QString& yy) {
  const QString table = QStringLiteral("tbChiam") + yy;
  // The stored form of entry 0 in list 10, the same list that ElabSekk() uses to compare EVASO
  // with the Stato tool.
  const QString open = core::CodedStored(10, 0);
  qlonglong key = 0;
  runReportTransaction(QStringLiteral("New call"), [&](const db::ConnectionPtr& cn) {
    const qlonglong number = docengine::takeCallNumber(cn, table);
    auto rs = db::Recordset::create();
    // LIMIT 0 brings the table's columns without reading any call, which is enough for AddNew().
    rs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0"), cn);
    rs->AddNew();
    rs->field("NUMERO_DOC") = contract->field("NUMERO_DOC").Value();
    rs->field("NUMERO") = QString::number(number);
    rs->field("DATA") = core::session().DataLogin;
    rs->field("EVASO") = open;
    rs->field("PERS_RIF") = contract->field("PERS_RIF").Value();
    rs->Update();
    // SQZ is not assigned above, so it can be read only after Update() has stored the row.
    key = rs->field("SQZ").Value().toLongLong();
    rs->Close();
    return true;
  });
  return key;
}

// Works in two stages. addCall() first stores a short row in its own transaction; then the list is
// read again, the row is found by its key, and its card is opened. Only there, with the call
// locked, are the defaults from the contract and the chosen operator written. A stop between the
// stages leaves the short row stored.
void frmCCCh::NuovaChiamata() {
  core::runProcedure(QStringLiteral("Sect. NuovaChiamata()"), [&] {
    if (Modo != 1 || SSTab1->Tab() != 0) return;
    const db::RecordsetPtr cc = DatCC->recordset();
    if (!cc || !cc->isOpen() || cc->eof() || cc->bof()) return;
    const core::Session& s = core::session();
    const qlonglong key = addCall(cc, yearSuffix());
    if (key == 0) return;
    const db::RecordsetPtr list = DatCh->recordset();
    // The call was added through another recordset, so the list has to be read again before Find()
    // can meet it. If the list's own statement does not bring the row, Find() ends at eof and the
    // card stays closed.
    list->Requery();
    list->MoveFirst();
    list->Find(QStringLiteral("SQZ = ") + QString::number(key));
    if (list->eof()) return;
    SSTab1->setTabCaption(1, s.CapScheda + QStringLiteral("..."));
    Segnalibro = QVariant();
    SSTab1->setTab(1);
    // Changing the tab does not prove that the call can be edited. The fields are written only if
    // the card is really in front and LockCh shows a lock.
    if (SSTab1->Tab() != 1 || LockCh == 0) return;
    // The recordset is asked of DatCh again after the tab change, so the writes go to the one the
    // card now stands on.
    const db::RecordsetPtr call = DatCh->recordset();
    call->field("NUMDEC") = s.NumDec;
    call->field("STMPTOTCAL") = cc->field("STMPTOTCAL").Value().toInt() != 0 ? 1 : 0;
    // The contract's call cost is copied only when its INSSUCH is nonzero; otherwise COSTORIS
    // stays as the new row has it.
    if (cc->field("INSSUCH").Value().toInt() != 0)
      call->field("COSTORIS") = cc->field("COSTOCHIAM").Value().toDouble();
    // The contract holds an amount, the call only a mark: 0.5 in OREMINFATT1 sets OREMINFATT to 1,
    // while 0 leaves it untouched.
    if (cc->field("OREMINFATT1").Value().toDouble() > 0) call->field("OREMINFATT") = 1;
    call->field("COSTOFIX") = cc->field("COSTOFIX").Value().toDouble();
    const db::RecordsetPtr op = DatOp->recordset();
    // An index of -1 means no operator was chosen, and the call stays without one. Otherwise DatOp
    // already stands on the chosen row, moved there by the combo's handler in connectList().
    if (DBCombo1->currentIndex() >= 0 && op && op->isOpen() && !op->eof() && !op->bof()) {
      call->field("CODICE_OP") = op->field("CODICE").Value();
      const QString name = op->field("NOMINATIVO").Value().toString();
      if (!name.trimmed().isEmpty()) call->field("OPERATORE") = name.left(20);
    }
    // The defaults went straight into the fields and past the card's controls, so this comes after
    // the last of them.
    showBindings();
    MaskEdBox18->setFocus();
    MaskEdBox18->setSelection(0, 8);
  });
}

// Runs only in a contract's window with the list in front. The order matters: ask, let go of the
// window's own lock, have BlockDBAdo() handle the record, then read the list again.
void frmCCCh::CancChiamata() {
  core::runProcedure(QString(), [&] {
    if (Modo != 1 || SSTab1->Tab() != 0) return;
    if (!hasCall()) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    // The second button is the default, so pressing Enter by habit answers No.
    if (ui::Dialogs::msgBox(core::DizionMsg(985),
                            ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
      return;
    if (LockCh != 0) {
      QString position;
      QString command = QStringLiteral("*");
      core::SBlockRdAdoTB(ConnBlocco, DatCh, command, LockCh, position, QVariant());
    }
    QString keyText;
    int lockFlag = 0;
    // A nonzero result means the operation did not go through; the list and its bookmark then stay
    // as they were.
    if (core::BlockDBAdo(3, DatCh->recordset(), keyText, lockFlag) != 0) return;
    const db::RecordsetPtr list = DatCh->recordset();
    list->Requery();
    Segnalibro = QVariant();
    // The old bookmark is void after the requery. With FastExe the jump to the last row is
    // skipped, and Segnalibro stays empty.
    if (list->RecordCount() > 0 && !core::session().FastExe) {
      list->MoveLast();
      Segnalibro = list->Bookmark();
    }
  });
}

// Describes the window to runOpener() through callbacks. Mode 0 lists the year's calls, mode 1
// those of the caller's contract, modes 2 and 3 the one call with the given key, mode 3 in the
// year passed. prepare writes SqlFAD0, which DatCh's entry in s.data reads, so it must run before
// the data is opened; the opened callback needs the filled recordsets and comes after.
int Chiamate_Mngmt(int mode, QWidget* caller, qlonglong key, const QString& yearText) {
  const QString yy = callYear(mode, yearText);
  core::OpenerShape s;
  s.name = QStringLiteral("Chiamate_Mngmt");
  s.window = QStringLiteral("frmCCCh");
  s.key = QStringLiteral("Seicentoqua");
  s.tag = QStringLiteral("Chiamate ...");
  s.caption = core::CaptionSource::fromMessage(1517);
  s.prepare = [=](QWidget* w) {
    auto* ch = static_cast<frmCCCh*>(w);
    // The caller's year text names the tables only as two digits of a year.
    if (!db::sql::isIdentifier(QStringLiteral("tbChiam") + yy) || yy.size() != 2 ||
        !yy.at(0).isDigit() || !yy.at(1).isDigit())
      throw std::runtime_error("not a year of the call tables: " + yearText.toStdString());
    ch->Modo = mode;
    // The year passed is shown in the tool: "23" looks for the entry "2023", and a year not listed
    // is set as plain text. Signals are blocked because ActiveBarPrc_ComboSelChange() would
    // otherwise query before StrAdo0 is set.
    if (mode == 3) {
      ui::Tool* anno = ch->tool(QStringLiteral("Anno"));
      const QSignalBlocker quiet(ch->ActiveBarPrc);
      const int at = anno->items().indexOf(QStringLiteral("20") + yy);
      if (at >= 0)
        anno->setListIndex(at);
      else
        anno->setText(yearText.trimmed());
    }
    if (mode == 1) {
      if (const db::RecordsetPtr contract = contractOf(caller)) {
        // In mode 1 DatCC works on the caller's contract recordset, so s.data gets no entry for
        // it.
        ch->DatCC->setRecordset(contract);
        ui::FieldBinding::bind(ch->Text3, ch->DatCC, QStringLiteral("NUMERO_DOC"));
        ch->LabelNom->setText(contract->field("NOMIN_CF").Value().toString());
      }
    } else {
      ch->applyViewMode();
    }
    ch->StrAdo0 = listColumns(ch, mode);
    const QString table = QStringLiteral("tbChiam") + yy;
    QString filter;
    if (mode == 1) {
      const db::RecordsetPtr contract = contractOf(caller);
      // Without a current contract the filter compares with 0 instead of being dropped, which
      // would list the calls of all contracts.
      const qlonglong number = contract && !contract->eof() && !contract->bof()
                                   ? contract->field("NUMERO_DOC").Value().toLongLong()
                                   : 0;
      filter = QStringLiteral(" WHERE ") + table + QStringLiteral(".NUMERO_DOC = ") +
               QString::number(number);
    } else if (mode == 2 || mode == 3) {
      filter = QStringLiteral(" WHERE ") + table + QStringLiteral(".SQZ = ") + QString::number(key);
    }
    const bool quick = core::session().AccessoRapido;
    // For mode 2, key 57 and year 24 this reads FROM tbChiam24 WHERE tbChiam24.SQZ = 57.
    // listOrder() takes the date's table from callTable(), which must therefore already give this
    // same table.
    ch->SqlFAD0 = QStringLiteral("SELECT ") + ch->StrAdo0 + QStringLiteral(" FROM ") + table +
                  filter + QStringLiteral(" ORDER BY ") +
                  ch->listOrder({table + QStringLiteral(".NUMERO_DOC"), QStringLiteral("SQZ")}) +
                  (quick ? QStringLiteral(" LIMIT 26") : QString());
  };
  s.data = {
      {QStringLiteral("DatCh"), QStringLiteral("CONTRATTI.mdf"), false,
       [](QWidget* w) -> QString { return static_cast<frmCCCh*>(w)->SqlFAD0; }},
      {QStringLiteral("DatOp"), QStringLiteral("ARTICOLI.mdf"), false,
       [](QWidget*) -> QString {
         return QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbOperat ORDER BY NOMINATIVO");
       }},
      {QStringLiteral("DatTipo"), QStringLiteral("CONTRATTI.mdf"), false,
       [](QWidget*) -> QString {
         return QStringLiteral("SELECT * FROM tbTipo ORDER BY DESCRIZIONE");
       }},
      {QStringLiteral("DatCaus"), QStringLiteral("CONTRATTI.mdf"), false, [](QWidget*) -> QString {
         return QStringLiteral("SELECT * FROM tbCause ORDER BY DESCRIZIONE");
       }}};
  // The other modes start with an empty contract recordset. DatCh's moveComplete handler in
  // connectList() replaces it with the current call's contract, reading the same two columns.
  if (mode != 1)
    s.data.insert(
        1,
        {QStringLiteral("DatCC"), QStringLiteral("CONTRATTI.mdf"), false, [](QWidget*) -> QString {
           return QStringLiteral("SELECT NOMIN_CF, OREMINFATT1 FROM tbContratti LIMIT 0");
         }});
  s.opened = [=](QWidget* w) {
    auto* ch = static_cast<frmCCCh*>(w);
    // The operators of new calls, and the lists of the card.
    const db::RecordsetPtr op = ch->DatOp->recordset();
    // Entries follow the row order of DatOp with none left out; the combo's handler relies on this
    // to turn an index into a row.
    ch->DBCombo1->clear();
    if (op && op->isOpen() && op->RecordCount() > 0) {
      for (op->MoveFirst(); !op->eof(); op->MoveNext())
        ch->DBCombo1->addItem(op->field("NOMINATIVO").Value().toString());
      // The loop ends at eof, where no field can be read, so the cursor goes back to a real row.
      op->MoveFirst();
    }
    // No operator is preselected; until the user picks one, NuovaChiamata() leaves the operator
    // fields empty.
    ch->DBCombo1->setCurrentIndex(-1);
    ch->fillOperatorTool();
    ch->DBCombo2->reload();
    ch->DBCombo4->reload();
    const db::RecordsetPtr list = ch->DatCh->recordset();
    // Without AccessoRapido the list ascends by date, so the last row is the latest call. FastExe
    // skips the move.
    if (!core::session().FastExe && list && list->RecordCount() > 0) list->MoveLast();
    // The filter tools: invoiced and state always in the user's language, the months in
    // other languages only; each with an empty entry at the end, none chosen.
    core::DizionCmbBx(11, 20, ch->tool(QStringLiteral("Fatturato")), true);
    core::DizionCmbBx(10, 20, ch->tool(QStringLiteral("Stato")), true);
    core::DizionCmbBx(95, 20, ch->tool(QStringLiteral("Mese")), false);
    {
      // Clearing the choices must not count as a selection, or the list just opened would be
      // queried again.
      const QSignalBlocker quiet(ch->ActiveBarPrc);
      for (const char* name : {"Mese", "Fatturato", "Stato"})
        ch->tool(QLatin1String(name))->setListIndex(-1);
    }
    if (mode == 0)
      core::setToolsEnabled(core::mainToolbar(),
                            {{QStringLiteral("zToolbar1"), QStringLiteral("Chiamate")}}, false);
  };
  if (mode == 0) s.toolsOff = {{QStringLiteral("zToolbar1"), QStringLiteral("Chiamate")}};
  // The lists in the user's language (the default one keeps the window's own texts).
  s.listsBefore = {{10, QStringLiteral("Combo3"), 1, false},
                   {20, QStringLiteral("Combo2"), 1, false},
                   {25, QStringLiteral("Combo4"), 1, true},
                   {440, QStringLiteral("Combo1"), 1, true},
                   {30, QStringLiteral("Combo5"), 10, true}};
  s.show = core::ShowMode::Modal;
  s.edition = 4;
  s.section = [](int) -> QString { return QString(); };
  return core::runOpener(s);
}

// Also registers an opener by name that takes its arguments as a plain list, so their positions
// have to match the order noted inside. The second one, the window, is not read.
void registerCallWindow() {
  core::registerWindow<frmCCCh>(QStringLiteral("frmCCCh"));
  registerCallSearchDialog();
  core::registerWindowOpener(
      QStringLiteral("Chiamate_Mngmt"), QStringLiteral("frmCCCh"), [](QVariantList& args) {
        // (mode, window, caller, call key, year text)
        QObject* caller = args.value(2).value<QObject*>();
        // QVariantList::value() gives an empty value for a missing position, so a short list means
        // mode 0, key 0 and an empty year text instead of an error.
        return Chiamate_Mngmt(args.value(0).toInt(), qobject_cast<QWidget*>(caller),
                              args.value(3).toLongLong(), args.value(4).toString());
      });
}

}  // namespace activities
