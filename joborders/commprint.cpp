// "Stampa" (F8) of the job-order window: the print-options dialog set up for the window's kind
// and tab, then a report of the user's catalogue or one of the standard outputs: a report over
// the year's job-order tables, a report over the list's records, a notes report, the job
// order's pre-printed module, the text summary of the listed job orders or the commission
// sheets of the listed job orders.
//
// Every value typed or picked in the dialog (codes, department, state, goods group) reaches the
// report as a parameter; the selection text only names the parameters, so that a department
// such as "D'AMICO" is one value and changes nothing else of the selection. The notes are read
// from a copy of the job order's ANNOTAZ2: printing never changes the job order.

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "joborders/frmComm.h"
#include "pickers/frmSqlXX.h"
#include "pickers/stmpprs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"
#include "print/esecstpprs.h"
#include "print/rptinputs.h"
#include "print/stampmod.h"
#include "print/stamprpt.h"
#include "print/stmpdoc.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const char* const kMark = "Stampe Commesse";

// What an option prints.
enum class Road { Report, ListData, Notes, Module, Summary, Commissions };

struct Choice {
  Road road = Road::Report;
  QString report;        // the template, without ".rpt"
  QString detailSuffix;  // appended to the job-order condition of the detail tab
  QString listColumns;   // the list's extra columns of the list-data reports
};

// The output of an option of the job orders (quotes arrive with their options already turned
// into the job orders' ones, `quotes` naming their reports).
Choice choose(int option, bool quotes, bool detail, bool variant) {
  const auto report = [](const char* name) -> Choice {
    return {Road::Report, QString::fromLatin1(name), {}, {}};
  };
  switch (option) {
    case 1: {
      Choice c = report(quotes ? "Prev1" : "Comm1");
      if (detail)
        c.detailSuffix = QStringLiteral(" And {@Dataa} >= {@Form1} And {@Dataa} <= {@Form2}");
      return c;
    }
    case 2:
      if (!detail) return report(variant ? "CommLavOper1" : "CommLavOper");
      return {
          Road::Report, QStringLiteral("Comm2"), QStringLiteral(" And {tbComm.Tipo} <> 'L'"), {}};
    case 3:
      if (!detail) return report("CommStati");
      return {
          Road::Report, QStringLiteral("Comm3"), QStringLiteral(" And {tbComm.Tipo} = 'L'"), {}};
    case 4:
      return {detail ? Road::Module : Road::Summary, {}, {}, {}};
    case 5:
      if (!detail) return {Road::ListData, QStringLiteral("CommVidCompl"), {}, {}};
      return {Road::Notes,
              quotes ? QStringLiteral("CommPrevCons1") : QStringLiteral("CommPrevCons"),
              {},
              {}};
    case 6:
      if (!detail) return report("CommOreDiff");
      return {Road::Notes,
              quotes ? QStringLiteral("CommTestaNote1") : QStringLiteral("CommTestaNote"),
              {},
              {}};
    case 7:
      return report("CommGrpMrc");
    case 8:
      return report("CommCateg");
    case 9:
      return {Road::Commissions, {}, {}, {}};
    case 10:
      return report("CommListaAL");
    default:
      return {Road::Report, {}, {}, {}};
  }
}

// A date of the dialog ("ddmmyy" digits); an empty one is day zero, 30 December 1899.
QDate typedDate(const QString& digits) {
  const QDate d = digits.trimmed().isEmpty() ? QDate() : docengine::documentDate(digits.trimmed());
  return d.isValid() ? d : QDate(1899, 12, 30);
}

// The note of a job order as the notes reports print it: the lines of the text as a box 50
// characters wide shows them, apostrophes turned into back-quotes, joined with one blank, up
// to the first empty line. Read from a copy: the stored note stays as it is.
QString printedNote(const QString& stored) {
  const QString copy = stored;
  QStringList kept;
  for (const QString& line : docengine::ConversionEngine::noteLines(copy, 50)) {
    if (line.trimmed().isEmpty()) break;
    kept << line.left(50);
  }
  return kept.join(QLatin1Char(' '));
}

bool hasCurrent(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && rs->RecordCount() > 0 && !rs->eof() && !rs->bof();
}

}  // namespace

void frmComm::StampaComm() {
  const bool quotes = !jobOrders();
  const bool detail = SSTab1->Tab() == 1;
  const QString mark = QString::fromLatin1(kMark);
  QPointer<pickers::frmSqlXX> d = new pickers::frmSqlXX(this);
  db::RecordsetPtr opened;
  core::runProcedure(QStringLiteral("Sect. StampaComm()"), [&] {
    // The dialog: its kind gives the options of the window's kind and tab.
    ui::SetTag(d, mark);
    d->vrf->setText(quotes ? QStringLiteral("30010") : QStringLiteral("30000"));
    d->Scheda = detail ? 1 : 0;
    d->Text1->setText(mainTool(10)->text().trimmed());
    int tipoSw = 2, tipoMod = 4, sheet = detail ? 1 : 0;
    pickers::ElabStmpPrs(*d, tipoSw, tipoMod, sheet);
    d->Opt1->setChecked(true);
    d->Opt1_Click();
    d->exec();
    setFocus();
    if (!d || ui::Tag(d) != mark) return;
    ui::Hourglass wait;
    core::Session& s = core::session();
    const db::RecordsetPtr list = DatMov->recordset();
    if (!list || !list->isOpen()) return;
    const QString header = quotes ? QStringLiteral("tbPrv") : QStringLiteral("tbCom");
    const QString rowsBase = quotes ? QStringLiteral("tbPrvv") : QStringLiteral("tbComm");
    const qlonglong code = print::codeNumber(d->MaskEdBox5->text());
    const qlonglong customer2 = print::codeNumber(d->Text2->text());
    const qlonglong op = print::codeNumber(d->Text3->text());
    const QString department = d->MaskEdBox6->text().trimmed();
    const bool personal = d->layoutIndex() >= 1;
    int option = d->chosenOption();
    QString path, selection;
    Choice choice;
    if (personal) {
      QString date1, date2;
      if (print::EsecStpPrs(d->DatSttp->recordset(), d->DatSttpp, d, yearSuffix(), date1, date2,
                            path, s.StmpTabelle, s.StmpFormule, selection, s.StmpSort,
                            s.StmpParam) != 0)
        return;
    } else {
      if (option == 0) return;
      const QString quantity =
          !s.CampiComm[10].trimmed().isEmpty() ? s.CampiComm[10].trimmed() : core::DizionMsg(1372);
      // The quotes' options are the job orders' 4, 5 and 6 (on the list the last one is the
      // list with the customers' data).
      bool customersData = false;
      if (quotes && option >= 2) {
        customersData = option == 4 && !detail;
        option = option == 2 ? 4 : option == 3 ? 5 : 6;
      }
      choice = choose(option, quotes, detail, d->Check1->isChecked());
      if (customersData) {
        choice = {Road::ListData,
                  QStringLiteral("CommVidCompl1"),
                  {},
                  QStringLiteral(", LOCALIT_CF, PROVINC_CF, FAX, TELEFONO, PREVENTIVO, TOTXXX, "
                                 "TOTLXXX")};
      }
      if (option == 1 || option == 10 || (option == 2 && !detail)) {
        s.StmpFormule[0] =
            print::dateFormula(QStringLiteral("Form1"), typedDate(d->MaskEdBox1->ClipText()));
        s.StmpFormule[1] =
            print::dateFormula(QStringLiteral("Form2"), typedDate(d->MaskEdBox2->ClipText()));
      }
      if (option == 1 && detail)
        s.StmpFormule[2] = QStringLiteral("Titolo+") + print::formulaText(core::DizionMsg(1374));
      switch (choice.road) {
        case Road::Module: {
          core::VerifGridEdt(DatMovv, GridMovv);
          QString letter = quotes ? QStringLiteral("M") : QStringLiteral("C");
          print::StampMod(letter, QString(), this, list, DatMovv->recordset());
          return;
        }
        case Road::Summary: {
          opened = db::Recordset::create();
          opened->Open(
              core::QueryAttiva(list, QStringLiteral(", TOTXXX, TOTIVA, TIPO, CODICE_PAG")),
              list->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic, list->parameters());
          // The summary reads the rows of each job order into its own recordset: the window's
          // rows stay those of the job order it shows.
          db::RecordsetPtr rows;
          print::StmpDoc(list->ActiveConnection(), opened, rows, TBComm, -1);
          return;
        }
        case Road::Commissions: {
          if (!hasCurrent(list)) return;
          opened = db::Recordset::create();
          // On the card the data control holds the job order shown: the list is the statement
          // the card keeps for its return.
          const QString listed = detail ? card_->listStatement() : list->Source();
          // A search's list carries its typed values bound to the statement.
          const QVariantList listedValues = !detail ? list->parameters()
                                            : listed == DatMov->RecordSource()
                                                ? DatMov->RecordSourceParameters()
                                                : QVariantList();
          opened->Open(core::QueryAttivaText(
                           listed.trimmed().startsWith(u'*') ? listed.trimmed().mid(1) : listed,
                           QStringLiteral("*"), -1),
                       list->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic,
                       listedValues);
          // The open, not excluded rows delivered in the period; the dates are the dialog's
          // digits written by the program, never typed text.
          const bool monthFirst = s.IsoPaese == QLatin1String("US");
          const QString zdate = QStringLiteral("ZDATE(DATACONS, '") +
                                (monthFirst ? QStringLiteral("mdy") : QStringLiteral("dmy")) +
                                QStringLiteral("')");
          const QString rowsCondition =
              QStringLiteral(
                  " AND RUN = 0 AND ESCL = 0 AND DATACONS IS NOT NULL AND "
                  "RTRIM(DATACONS) <> '' AND ") +
              zdate + QStringLiteral(" BETWEEN '") +
              typedDate(d->MaskEdBox1->ClipText()).toString(Qt::ISODate) +
              QStringLiteral("' AND '") +
              typedDate(d->MaskEdBox2->ClipText()).toString(Qt::ISODate) + QLatin1Char('\'');
          db::RecordsetPtr rows = db::Recordset::create();
          rows->Open(QStringLiteral("SELECT * FROM ") + TBComm + QStringLiteral(" WHERE 1 = 0"),
                     list->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic);
          QString letter = QStringLiteral("U");
          // The sheets read the rows of the year the list shows.
          print::StampMod(letter, rowsCondition, this, opened, rows, yearSuffix());
          return;
        }
        case Road::ListData: {
          s.StmpFormule[0] = QStringLiteral("Descriz+") + print::formulaText(Label7->text());
          s.StmpFormule[1] = QStringLiteral("QtaProd+") + print::formulaText(quantity);
          if (quotes)
            s.StmpFormule[2] =
                QStringLiteral("Titolo+") + print::formulaText(core::DizionMsg(1375));
          opened = db::Recordset::create();
          opened->Open(core::QueryAttiva(list, choice.listColumns), list->ActiveConnection(),
                       db::adOpenKeyset, db::adLockOptimistic, list->parameters());
          print::RptData rows;
          rows.recordset = opened;
          int modal = 0, mode = 99, printIt = 0;
          path = s.PathStampe + choice.report + QStringLiteral(".rpt");
          QString none;
          print::StampRpt(modal, mode, printIt, path, rows, s.StmpTabelle, s.StmpFormule, none,
                          s.StmpSort, s.StmpParam);
          return;
        }
        case Road::Notes: {
          if (!hasCurrent(list)) return;
          s.StmpFormule[0] = QStringLiteral("Descrizione+") + print::formulaText(Label7->text());
          s.StmpFormule[1] =
              QStringLiteral("Prodotto+") + print::formulaText(core::DizionMsg(1373));
          s.StmpFormule[2] = QStringLiteral("QtaRich+") + print::formulaText(quantity);
          const QString note = printedNote(list->field("ANNOTAZ2").Value().toString());
          const char* names[] = {"Note", "Note1", "Note2", "Note3"};
          for (int i = 0; i < 4; ++i) {
            if (i > 0 && note.size() <= 254 * i) break;
            s.StmpFormule[size_t(3 + i)] = QLatin1String(names[i]) + QStringLiteral("+'") +
                                           note.mid(254 * i, 254) + QLatin1Char('\'');
          }
          break;
        }
        case Road::Report:
          if (choice.report.isEmpty()) return;
          break;
      }
      path = s.PathStampe + choice.report + QStringLiteral(".rpt");
      s.StmpTabelle[0] = yearSuffix();
      s.StmpTabelle[1] = QStringLiteral("COMMESSE+") + header + QLatin1Char('+') + header;
      s.StmpTabelle[2] = QStringLiteral("COMMESSE+") + rowsBase + QLatin1Char('+') + rowsBase;
      // The state of "Ore Differenza" comes first.
      // The state as stored, whatever language the list shows it in.
      const QString state = ui::currentStored(d->Combo1).trimmed();
      if (option == 6 && !detail && !d->Combo1->currentText().trimmed().isEmpty()) {
        print::addCondition(selection, QStringLiteral("{tbCom.Evaso} = {?Stato}"));
        print::addParameter(s.StmpParam, QStringLiteral("Stato"), state);
      }
    }
    // The parts of the selection that the dialog's fields give.
    const auto field = [](const QString& table, const char* column) -> QString {
      return QLatin1Char('{') + table + QLatin1Char('.') + QLatin1String(column) + QLatin1Char('}');
    };
    if (detail) {
      print::addCondition(selection, field(header, "NUMERO_DOC") +
                                         QStringLiteral(" = {?Commessa}") + choice.detailSuffix);
      print::addParameter(s.StmpParam, QStringLiteral("Commessa"),
                          QString::number(currentNumber()));
    }
    const auto customer = [&](qlonglong number) {
      print::addCondition(selection, field(header, "CODICE_CF") + QStringLiteral(" = {?CodiceCF}"));
      print::addParameter(s.StmpParam, QStringLiteral("CodiceCF"), QString::number(number));
    };
    if (option == 1 && code > 0) customer(code);
    if ((option == 2 || option == 10) && customer2 > 0) customer(customer2);
    // With a personal report the code, agent and state fields are the catalogue's: its run
    // has turned them into its own customer, agent and job-order state conditions, so the
    // window's rows conditions on the same fields (the executed state, the operator) stay out.
    const QString stateText = d->Combo1->currentText().trimmed();
    const bool stateApplies = !personal && d->Combo1->isEnabled() && (detail || option == 10);
    if (!stateText.isEmpty() && stateApplies && d->Combo1->currentIndex() <= 1)
      print::addCondition(selection, field(rowsBase, "RUN") + QStringLiteral(" = ") +
                                         (d->Combo1->currentIndex() == 0 ? QStringLiteral("False")
                                                                         : QStringLiteral("True")));
    if (option != 1 && code > 0 && !personal) {
      print::addCondition(selection, field(rowsBase, "CodCentro") + QStringLiteral(" = {?Centro}"));
      print::addParameter(s.StmpParam, QStringLiteral("Centro"), QString::number(code));
    }
    if (op > 0 && !personal) {
      print::addCondition(selection,
                          field(rowsBase, "Codice_Oper") + QStringLiteral(" = {?Operatore}"));
      print::addParameter(s.StmpParam, QStringLiteral("Operatore"), QString::number(op));
    }
    if (customer2 == 0 && !department.isEmpty()) {
      print::addCondition(selection, QStringLiteral("{tbOperat.Reparto} Like {?Reparto} + '*'"));
      print::addParameter(s.StmpParam, QStringLiteral("Reparto"), department);
    }
    const QString group = mainTool(12)->text().trimmed();
    if (!detail && !quotes && (option == 2 || option == 3) && !group.isEmpty()) {
      print::addCondition(selection, QStringLiteral("{tbCom.Gruppo_Mrc} = {?GruppoMrc}"));
      print::addParameter(s.StmpParam, QStringLiteral("GruppoMrc"), group);
    }
    int modal = 0, mode = 0, printIt = 0;
    print::RptData none;
    print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                    s.StmpSort, s.StmpParam);
  });
  // Whatever happened, nothing prepared for this print is left for the next one.
  print::clearReportArrays();
  ui::SetTag(GridMovv, QString());
  if (opened && opened->isOpen()) opened->Close();
  if (d) {
    d->Form_Unload();
    delete d.data();
  }
}

}  // namespace joborders
