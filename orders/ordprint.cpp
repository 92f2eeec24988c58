// The order window's printing and list exports. On the card "Stampa" prints the current document
// on the pre-printed module of its kind's letter; on the list it asks the print-options dialog
// for one of the lists and analyses of the documents of the kind, the text listing of the
// documents with their rows, or a personal print of the user's catalogue. "Exp. Word",
// "Exp. Excel" and "Exp. Html" write the list through its report into the documents folder.
//
// What the user typed or picked in the dialog (codes, names, goods group) reaches the reports
// as values of their parameters, never as part of a selection's text: a name with an
// apostrophe is one value, and a code is read as the number it begins with.

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "docengine/documents.h"
#include "orders/frmPrdPO.h"
#include "pickers/frmSqlXX.h"
#include "pickers/stmpprs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/esecstpprs.h"
#include "print/rptinputs.h"
#include "print/stampmod.h"
#include "print/stamprpt.h"
#include "print/stmpdoc.h"

namespace orders {

namespace ui = platform::ui;
namespace db = platform::db;
using print::addCondition;
using print::addParameter;
using print::codeNumber;
using print::dateFormula;
using print::formulaText;

namespace {

// The columns that the list's reports and exports read besides the list's own.
const QString kListReportColumns =
    QStringLiteral(", DATACONS, TOTIVA, TIPO, LOCALIT_CF, PROVINC_CF, FAX");

bool blankDate(const QString& text) {
  for (QChar c : text)
    if (c.isDigit()) return false;
  return true;
}

// The first free element of a formulas array.
QString& freeItem(print::RptTexts30& items) {
  for (QString& item : items)
    if (item.isEmpty()) return item;
  return items.back();
}

// A report of the list's prints: its template and what it asks of the run.
struct OrderReport {
  QString file;           // without ".rpt"
  bool openOnly = false;  // open orders only, unless the dialog's Check1 asks for every order
};

}  // namespace

QString frmPrdPO::moduleLetter() const {
  switch (kind_->vrf) {
    case 5:
      return QStringLiteral("P");
    case 6: {
      // The confirmation window hides "Crea": it prints its own module.
      ui::Tool* create = ActiveBarPrc->toolById(core::kBand, 0);
      return create && create->visible() ? QStringLiteral("X") : QStringLiteral("J");
    }
    case 7:
      return QStringLiteral("Y");
    default:
      return QStringLiteral("E");
  }
}

void frmPrdPO::StampaOrd() {
  if (SSTab1->Tab() == 1) {
    core::runProcedure(QStringLiteral("Sect. StampaOrd()"), [&] {
      if (!hasDocument()) {
        core::ListCard::showMessage(5);
        return;
      }
      core::VerifGridEdt(DatMovv, GridMovv);
      if (Check2->isChecked()) CalcolaDoc();
      // The card goes read-only; what it edited is saved with its lock.
      if (RecBloccato() != 0) OnOff(false);
      QString letter = moduleLetter();
      print::StampMod(letter, QString(), this, DatMov->recordset(), DatMovv->recordset());
    });
    return;
  }
  const int type = kind_->vrf;
  const QString mark =
      type == 6 || type == 7 ? QStringLiteral("Stampe Ordini") : QStringLiteral("Stampe Videate");
  QPointer<pickers::frmSqlXX> d = new pickers::frmSqlXX(this);
  db::RecordsetPtr opened;
  core::runProcedure(QStringLiteral("Sect. StampaOrd()"), [&] {
    ui::SetTag(d, mark);
    d->vrf->setText(QString::number(type));
    d->Scheda = SSTab1->Tab();
    int tipoSw = 0, tipoMod = 5, scheda = SSTab1->Tab();
    pickers::ElabStmpPrs(*d, tipoSw, tipoMod, scheda);
    d->exec();
    setFocus();
    if (!d || ui::Tag(d) != mark) return;
    ui::Hourglass wait;
    core::Session& s = core::session();
    const db::RecordsetPtr list = DatMov->recordset();
    if (!list || !list->isOpen()) return;
    QString path, selection;
    OrderReport report;
    int option = 0;
    if (d->layoutIndex() >= 1) {
      QString date1, date2;
      if (print::EsecStpPrs(d->DatSttp->recordset(), d->DatSttpp, d, QString(), date1, date2, path,
                            s.StmpTabelle, s.StmpFormule, selection, s.StmpSort, s.StmpParam) != 0)
        return;
    } else {
      option = d->chosenOption();
      if (option == 0) return;
      // With quick access the list holds only the newest documents: the prints take every
      // document of its condition, unless a search is listed.
      const int strip = !Check1->isChecked() && s.AccessoRapido ? -1 : 0;
      const QString from = d->MaskEdBox1->ClipText().trimmed();
      const QString to = d->MaskEdBox2->ClipText().trimmed();
      if (!blankDate(from)) {
        s.StmpFormule[0] = dateFormula(QStringLiteral("Form1"), docengine::documentDate(from));
        if (!blankDate(to))
          s.StmpFormule[1] = dateFormula(QStringLiteral("Form2"), docengine::documentDate(to));
      }
      const bool offers = type == 4000;
      if (option == 1 || (option == 7 && type == 6)) {
        if (list->RecordCount() > 0) list->MoveFirst();
        opened = db::Recordset::create();
        opened->Open(core::QueryAttiva(list,
                                       QStringLiteral(", DATACONS, TOTIVA, TIPO, LOCALIT_CF, "
                                                      "PROVINC_CF, tbMov") +
                                           SpcTB + QStringLiteral(".FAX"),
                                       strip),
                     list->ActiveConnection(), db::adOpenStatic, db::adLockReadOnly);
        print::RptData rows;
        rows.recordset = opened;
        const QString file = option == 7 ? QStringLiteral("OrdPrevScSd.rpt")
                             : offers    ? QStringLiteral("OrdiniF.rpt")
                                         : QStringLiteral("OrdPrev.rpt");
        print::runSessionReport(file, 99, rows, QString());
        return;
      }
      const bool listing =
          (type == 5 && option == 2) || (type == 6 && option == 6) || (type == 7 && option == 4);
      if (listing) {
        opened = db::Recordset::create();
        opened->Open(
            core::QueryAttiva(list, QStringLiteral(", TOTIVA, TIPO, CODICE_PAG, CODICE_CF"), strip),
            list->ActiveConnection(), db::adOpenStatic, db::adLockReadOnly);
        db::RecordsetPtr rows;
        print::StmpDoc(list->ActiveConnection(), opened, rows, QStringLiteral("tbMovv") + SpcTB,
                       -1);
        return;
      }
      const QString s2 = type == 7 ? QStringLiteral("OF") : QStringLiteral("OC");
      const QString code = d->MaskEdBox5->text().trimmed();
      const auto counterparty = [&] {
        if (code.isEmpty()) return;
        addCondition(selection, QStringLiteral("{tbMov.Codice_CF} = {?CodiceCF}"));
        addParameter(s.StmpParam, QStringLiteral("CodiceCF"), QString::number(codeNumber(code)));
      };
      const auto ordersTables = [&] {
        s.StmpTabelle[0] = QStringLiteral("MOVIMENT+tbMovOC+tbMov") + s2;
        s.StmpTabelle[1] = QStringLiteral("MOVIMENT+tbMovvOC+tbMovv") + s2;
      };
      const bool orders = type == 6 || type == 7;
      if (orders && option == 2) {
        report = {QStringLiteral("OrdPrevA"), true};
        ordersTables();
        if (!code.isEmpty()) {
          addCondition(selection, QStringLiteral("{tbMovv.Codice} = {?Articolo}"));
          addParameter(s.StmpParam, QStringLiteral("Articolo"), code);
        }
      } else if (type == 5 && option == 3) {
        report = {QStringLiteral("PrevDisp"), false};
        counterparty();
      } else if (orders && option == 3) {
        report = {QStringLiteral("OrdPrevCF"), true};
        ordersTables();
        counterparty();
      } else if (type == 6 && option == 8) {
        report = {QStringLiteral("OrdPrevDest"), true};
        const QString destination = d->MaskEdBox3->text().trimmed();
        if (!destination.isEmpty()) {
          addCondition(selection, QStringLiteral("{tbMov.Nomin_CF1} = {?Destinazione}"));
          addParameter(s.StmpParam, QStringLiteral("Destinazione"), destination);
        }
      } else if (type == 6 && option == 4) {
        report = {QStringLiteral("OrdAC"), true};
        s.StmpTabelle[0] = QStringLiteral("MOVIMENT+tbMovOF+tbMovOC");
        s.StmpTabelle[1] = QStringLiteral("MOVIMENT+tbMovvOF+tbMovvOC");
      } else if (type == 6 && option == 5) {
        report = {QStringLiteral("OrdPrevF"), false};
      } else if (type == 7 && option == 5) {
        report = {QStringLiteral("Tracciab"), false};
        if (!code.isEmpty()) {
          addCondition(selection, QStringLiteral("{tbMov1.Codice_CF} = {?CodiceCF}"));
          addParameter(s.StmpParam, QStringLiteral("CodiceCF"), QString::number(codeNumber(code)));
        }
      } else if ((type == 5 && option == 4) || (type == 6 && option == 9)) {
        report = {QStringLiteral("Margine2"), false};
        const QString m = type == 5 ? QStringLiteral("PR") : QStringLiteral("OC");
        s.StmpTabelle[0] = QStringLiteral("-FATTURE+MOVIMENT+tbMovAC+tbMov") + m;
        s.StmpTabelle[1] = QStringLiteral("-FATTURE+MOVIMENT+tbMovvAC+tbMovv") + m;
        selection = QStringLiteral(
            "{@DtMov} >= {@Form1} AND {@DtMov} <= {@Form2} AND {tbMov.RUNDOC} = False");
        if (d->Check2->isChecked()) selection += QStringLiteral(" AND {tbMovv.NUMERO} > 0");
        const QString group = d->MaskEdBox3->text().trimmed();
        if (!group.isEmpty()) {
          selection += QStringLiteral(" AND {tbMov.GRUPPO_MRC} = {?GruppoMrc}");
          addParameter(s.StmpParam, QStringLiteral("GruppoMrc"), group);
        }
      } else {
        return;
      }
      path = s.PathStampe + report.file + QStringLiteral(".rpt");
    }
    // The fulfilment level: every row, not only those still to fulfil.
    if (d->Combo1->currentIndex() >= 1) {
      // A personal print keeps the formulas its catalogue gave: the level takes a free place.
      QString& item = d->layoutIndex() >= 1 ? freeItem(s.StmpFormule) : s.StmpFormule[2];
      item = QStringLiteral("SINO+'NO'");
    }
    if (report.openOnly && !d->Check1->isChecked())
      addCondition(selection, QStringLiteral("{tbMovv.Quantita} > 0 AND {tbMovv.Run} = False AND "
                                             "{tbMov.RUNDOC} = False"));
    // The agent of the orders' lists by article and by counterparty.
    const QString agentName = d->MaskEdBox4->text().trimmed();
    if ((option == 2 || option == 3) && !agentName.isEmpty() && type != 5) {
      const QString agent = QString::number(codeNumber(d->Text3->text()));
      addCondition(selection, QStringLiteral("{tbMov.Codice_AG} = {?Agente}"));
      addParameter(s.StmpParam, QStringLiteral("Agente"), agent);
      s.StmpFormule[5] =
          QStringLiteral("RifAgente+") + formulaText(core::DizionMsg(900) + QStringLiteral(": ") +
                                                     agent + QLatin1Char(' ') + agentName);
    }
    int modal = 0, mode = 0, printIt = 0;
    print::RptData none;
    print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                    s.StmpSort, s.StmpParam);
  });
  // Whatever happened, nothing prepared for this print is left for the next one.
  print::clearReportArrays();
  if (opened && opened->isOpen()) opened->Close();
  if (d) {
    d->Form_Unload();
    delete d.data();
  }
}

void frmPrdPO::exportList(int mode) {
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] {
    print::RptData source;
    source.control = DatMov;
    print::runSessionReport(QStringLiteral("OrdPrev.rpt"), mode, source, kListReportColumns);
  });
}

}  // namespace orders
