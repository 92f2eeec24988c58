// The agents' listings of the agents window (frmAgenti::Stamp1): the list or the card, the
// documents on which an agent earns commission, the open items of the journal with their
// commissions, the agents' customers and their category rates, chosen in the print-options
// dialog and run as report templates with the selection, formulas and table places built here.

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/windows/formaperti.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "parties/frmAgenti.h"
#include "pickers/frmSqlA.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "print/stamprpt.h"

namespace parties {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

const QString kAgentPrints = QStringLiteral("Stampe Agente");
const QString kAgentDocuments = QStringLiteral("Stampe Agente: opzioni");

// A text placed between the apostrophes of a formula: its own apostrophes become typographic
// ones, so that a company name or a caption stays one text of the template's language.
QString quoted(QString text) {
  core::SostApici(text);
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A date field of the dialog (six digits in the installation's order) as a date; null when it
// holds none.
QDate periodDate(const QLineEdit* box) {
  const QString digits = pickers::sqlcond::fieldText(box);
  if (digits.size() != 6) return QDate();
  return core::ReadDateText(digits.left(2) + QLatin1Char('/') + digits.mid(2, 2) +
                            QLatin1Char('/') + digits.mid(4, 2));
}

QString dateCall(const QDate& d) {
  return QStringLiteral("Date(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day());
}

}  // namespace

void frmAgenti::Stamp1() {
  const db::RecordsetPtr rs = DatAgenti->recordset();
  if (!rs || !card_->hasRow()) {
    core::ListCard::showMessage(4);
    return;
  }
  core::Session& s = core::session();
  // The dialog lives for this run only: it is unloaded however the run ends.
  pickers::frmSqlXX d(this);
  db::RecordsetPtr list;
  core::runProcedure(QStringLiteral("Sect. Stamp1()"), [&] {
    const bool card = onCard();
    const qlonglong agent = rs->field("CODICE_AG").Value().toLongLong();
    const QString code = QString::number(agent);
    // 2. What to print: the kind's rows give the options by page.
    ui::SetTag(&d, kAgentPrints);
    d.Label3->setText(QStringLiteral("............."));
    d.vrf->setText(QStringLiteral("52"));
    d.Scheda = card ? 1 : 0;
    d.exec();
    activateWindow();
    if (ui::Tag(&d) != kAgentPrints) return;
    const int chosen = d.chosenOption();
    if (chosen == 1) {
      // 3. The list as it is shown, or the card's image.
      if (card) {
        printImage();
        return;
      }
      s.StmpFormule[0] = QStringLiteral("DataLogin+") +
                         quoted(core::Format(QVariant(s.DataLogin), QStringLiteral("0#-##-##")));
      s.StmpFormule[1] = QStringLiteral("Aziend+") + quoted(s.NomeDitta);
      list = db::Recordset::create();
      list->Open(core::QueryAttiva(rs, QStringLiteral(", PROVVIGION, FATTURATO, BUDGET, INDIRIZZO, "
                                                      "CAP, LOCALITA, PROVINCIA, PART_IVA")),
                 rs->ActiveConnection(), db::adOpenStatic, db::adLockReadOnly);
      print::RptData rows;
      rows.recordset = list;
      print::runSessionReport(QStringLiteral("Agenti.rpt"), 99, rows, QString());
      return;
    }
    if (chosen == 3) {
      // 5. The customers of the agents: of the card's agent, or of all on the list tab.
      print::runSessionReport(
          QStringLiteral("AgentiClienti") + d.Check1->text() + QStringLiteral(".rpt"), 0, {},
          card ? QStringLiteral("{tbAgenti.CODICE_AG} = ") + code : QString());
      return;
    }
    if (chosen == 4) {
      print::runSessionReport(QStringLiteral("AgentiCat.rpt"), 0, {}, QString());
      return;
    }
    if (chosen != 2) return;
    // 4. The documents of the agent: a second question.
    const db::RecordsetPtr rates = DatCat->recordset();
    if (!rates || !rates->isOpen() || rates->RecordCount() == 0) {
      core::ListCard::showMessage(173);
      return;
    }
    const bool collected = agentFlag("TIPOPAG");
    ui::SetTag(&d, kAgentDocuments);
    ui::SetTag(d.Opt1, QString());  // the captions of this question become the keys
    const bool journalOnly = s.PNota && collected;
    for (QRadioButton* o : {d.Opt1, d.Opt2, d.Opt3}) o->setEnabled(!journalOnly);
    for (QRadioButton* o : {d.Opt4, d.Opt5}) o->setEnabled(true);
    d.Opt6->setEnabled(false);
    d.vrf->setText(QStringLiteral("01222"));
    d.exec();
    activateWindow();
    if (ui::Tag(&d) != kAgentDocuments) return;
    const int option = d.chosenOption();
    if (option < 1 || option > 6) return;
    const QDate from = periodDate(d.MaskEdBox1);
    const QDate to = periodDate(d.MaskEdBox2);
    if (!from.isValid() || !to.isValid())
      throw std::runtime_error(QStringLiteral("The period is not a pair of dates").toStdString());
    const QString second = d.Check1->isChecked() ? QStringLiteral("1") : QString();
    const QString rowRule =
        QStringLiteral(" AND {tbMovv.NoProv}=False AND {tbMovv.Prezz_Vend} <> 0");
    const QString caption = d.options()[option - 1]->text();
    const QString period = core::DizionMsg(1005) + QLatin1Char(' ') +
                           core::Format(from, s.FmtData8) + QStringLiteral("  ") +
                           core::DizionMsg(1006) + QLatin1Char(' ') + core::Format(to, s.FmtData8);
    if (option != 4 && option != 6) s.StmpTabelle[0] = s.AnnoSuff;
    QString report, selection;
    const QString byAgent =
        QStringLiteral("{tbMov.Codice_Ag") + second + QStringLiteral("} = {tbAgenti.Codice_Ag}");
    switch (option) {
      case 1:
      case 5: {
        const QString kind = option == 1 ? QStringLiteral("FV") : QStringLiteral("NA");
        report = QStringLiteral("Agenti1");
        selection = byAgent + rowRule;
        s.StmpTabelle[1] = QStringLiteral("FATTURE+tbMovFV+tbMov") + kind;
        s.StmpTabelle[2] = QStringLiteral("FATTURE+tbMovvFV+tbMovv") + kind;
        break;
      }
      case 2:
      case 3:
        report = QStringLiteral("Agenti2");
        selection = byAgent + rowRule;
        if (option == 2) {
          s.StmpTabelle[1] = QStringLiteral("FATTURE+tbMovAC+tbMovAC");
          s.StmpTabelle[2] = QStringLiteral("FATTURE+tbMovvAC+tbMovvAC");
        } else {
          s.StmpTabelle[1] = QStringLiteral("-FATTURE+BOLLE+tbMovAC+tbMov");
          s.StmpTabelle[2] = QStringLiteral("-FATTURE+BOLLE+tbMovvAC+tbMovv");
        }
        break;
      case 4:
        report = QStringLiteral("Agenti3");
        selection =
            byAgent + QStringLiteral(" AND {tbMov.RunDoc}=False AND {tbMovv.Run}=False") + rowRule;
        break;
      case 6:
        // The open items' commissions are worked out first.
        CalcProvvPartite();
        report = QStringLiteral("AgentiPN");
        if (collected) selection = QStringLiteral("{tbPartite.Pagato} = True AND ");
        selection += QStringLiteral("{tbPartite.Soggetto} = 0 AND {tbPartite.Codice_Ag") + second +
                     QStringLiteral("} = ") + code;
        s.StmpFormule[0] = QStringLiteral("DtDaA+") + quoted(period);
        s.StmpFormule[1] = QStringLiteral("Aziend+") + quoted(s.NomeDitta);
        break;
    }
    if (option != 6) s.StmpFormule[0] = QStringLiteral("TipoDoc+") + quoted(caption);
    // 5. The second agent's and the customer category's templates.
    report += second;
    if (Option3->isChecked() && option != 6) report += QLatin1Char('C');
    if (option != 6) {
      s.StmpFormule[1] = QStringLiteral("DtDaA+") + quoted(period);
      s.StmpFormule[2] = QStringLiteral("DataLogin+") +
                         quoted(core::Format(QVariant(pickers::sqlcond::fieldText(d.MaskEdBox2)),
                                             QStringLiteral("0#/##/##")));
      s.StmpFormule[3] = QStringLiteral("Aziend+") + quoted(s.NomeDitta);
      selection += QStringLiteral(" AND {tbMov.Codice_AG") + second + QStringLiteral("} = ") + code;
    }
    // 7. The period; excluded rows count only for credit notes and the journal.
    selection += QStringLiteral(" AND {@DtDoc} >= ") + dateCall(from) +
                 QStringLiteral(" AND {@DtDoc} <= ") + dateCall(to);
    if (option != 5 && option != 6) selection += QStringLiteral(" AND {tbMovv.Escl} = False");
    print::runSessionReport(report + QStringLiteral(".rpt"), 0, {}, selection);
  });
  if (list && list->isOpen()) list->Close();
  // A run stopped before the runner leaves nothing in the arrays for the next print.
  for (auto* a : {&s.StmpTabelle, &s.StmpFormule, &s.StmpSort}) a->fill(QString());
  s.StmpParam.fill(QString());
}

void registerAgentListings() {
  // The agents' listings are there: the window's "Stampa" comes alive.
  core::registerOpener(QStringLiteral("Stamp1"), [](QVariantList&) {
    if (auto* w = qobject_cast<frmAgenti*>(core::formAperti().find(QStringLiteral("Cinquantdue"))))
      w->Stamp1();
  });
}

}  // namespace parties
