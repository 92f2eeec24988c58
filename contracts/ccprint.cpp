// The contracts window's printing and exports: the print dialog with the company's custom
// options of ContrattiPrint, the reports CContratti1 to CContratti10 with the selection built
// from the dialog, the custom reports over the list, and the list exported to Word, Excel and
// HTML through CContratti1.

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include "contracts/captions.h"
#include "contracts/frmCCStmp.h"
#include "contracts/frmCContratti.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "docengine/documents.h"
#include "pickers/frmSqlA.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "print/stamprpt.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const char* const kPrintTag = "Stampe Contratti";

// A text as a literal of the reports' selection language: between apostrophes, with its own
// apostrophes made typographic, so that what a field holds stays one text.
QString reportTextLiteral(const QString& text) {
  QString inner = text;
  inner.replace(QLatin1Char('\''), QChar(core::kTypographicApostrophe));
  return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// "Form1+Date(2025,3,1)": a formula item of the date range (month and day without zeros).
QString reportDateFormula(const QString& name, const QDate& date) {
  return name + QStringLiteral("+Date(") + QString::number(date.year()) + QLatin1Char(',') +
         QString::number(date.month()) + QLatin1Char(',') + QString::number(date.day()) +
         QLatin1Char(')');
}

// A report of ContrattiPrint stays inside the reports folder: a relative name (subfolders
// allowed) without a drive and without a step up.
bool customReportInsideFolder(const QString& name) {
  if (name.trimmed().isEmpty() || name.contains(QLatin1Char(':')) ||
      name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
    return false;
  const QStringList steps =
      QString(name).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'));
  return !steps.contains(QStringLiteral(".."));
}

}  // namespace

QString contrattiPrintPath() { return contractsSettingsPath(QStringLiteral("ContrattiPrint")); }

void ElabOptPrint(QRadioButton* option, const QString& line, int k) {
  option->setText(line.left(k - 1));
  option->setToolTip(line.mid(k + 1));
  option->setEnabled(true);
}

void ElabPrint(frmCCStmp* dialog) {
  core::runProcedure(QStringLiteral("Sect. ElabPrint()"), [&] {
    QStringList lines;
    if (!readContractsSettings(contrattiPrintPath(), lines)) return;
    int option = 11;
    for (const QString& line : lines) {
      if (line.startsWith(QLatin1Char('#'))) continue;
      // Every dash sets the option in turn: the last one of the line decides.
      for (int k = 0; k < line.size(); ++k)
        if (line.at(k) == QLatin1Char('-') && option <= 13)
          ElabOptPrint(dialog->Opt[option - 1], line, k + 1);
      ++option;
    }
  });
}

void frmCContratti::StmpContratti() {
  if (SSTab1->Tab() == 1) {
    printImage();
    return;
  }
  QPointer<frmCCStmp> dlg = new frmCCStmp(this);
  core::runProcedure(QStringLiteral("Sect. StmpContratti()"), [&] {
    core::formAperti().Add(dlg, QStringLiteral("Duecento"));
    ui::SetTag(dlg, QLatin1String(kPrintTag));
    dlg->setWindowTitle(core::DizionMsg(1405));
    ElabPrint(dlg);
    dlg->Opt[8]->setToolTip(
        QStringLiteral("(") + core::DizionMsgFrm(4720, QStringLiteral("tbForm")) +
        QStringLiteral(", ") + core::DizionMsgFrm(4033, QStringLiteral("tbForm")) +
        QStringLiteral(")"));
    dlg->exec();
    GridMov->setFocus();
    if (!dlg || ui::Tag(dlg) != QLatin1String(kPrintTag)) return;
    ui::Hourglass wait;
    core::Session& s = core::session();
    const int option = dlg->chosenOption();
    if (option == 1 || option == 2) {
      if (option == 2) {
        QString all, order;
        core::QueryDB2(DatSer, QStringLiteral("tbElencoServ"), all, order);
      }
      s.StmpTabelle[0] = QStringLiteral("DatMov");
      s.StmpTabelle[1] = QStringLiteral("DatSer");
      print::RptData source;
      source.form = this;
      print::runSessionReport(QStringLiteral("CContratti%1.rpt").arg(option), 98, source,
                              QString());
    } else if (option >= 3 && option <= 10) {
      QStringList parts;
      const QString from = pickers::sqlcond::fieldText(dlg->MaskEdBox1);
      const QString to = pickers::sqlcond::fieldText(dlg->MaskEdBox2);
      if (!from.isEmpty() && !to.isEmpty()) {
        s.StmpFormule[0] =
            reportDateFormula(QStringLiteral("Form1"), docengine::documentDate(from));
        s.StmpFormule[1] = reportDateFormula(QStringLiteral("Form2"), docengine::documentDate(to));
        parts << QStringLiteral("{@DataCont} >= {@Form1} AND {@DataCont} <= {@Form2}");
      }
      const int producer = pickers::sqlcond::fieldNumber(dlg->Text3);
      if (producer > 0)
        parts << QStringLiteral("{tbContratti.CODICE_CFRF1} = ") + QString::number(producer);
      const bool rows = option == 4 || option == 5 || option == 7 || option == 10;
      const QString category = dlg->Text6->text().trimmed();
      if (!category.isEmpty())
        parts << (rows ? QStringLiteral("{tbElencoServ.TIPOF0}")
                       : QStringLiteral("{tbContratti.TIPOF0}")) +
                     QStringLiteral(" = ") + reportTextLiteral(category);
      const int state = dlg->Combo8->currentIndex();
      if (state >= 0 && !dlg->Combo8->currentText().trimmed().isEmpty())
        parts << (option == 4 || option == 10 ? QStringLiteral("{tbElencoServ.STATO0}")
                                              : QStringLiteral("{tbContratti.STATO0}")) +
                     QStringLiteral(" = ") + QString::number(state);
      if (option == 9)
        parts << QStringLiteral("{tbContratti.INVNEWS} = True AND {tbEmail.SENDFATMAIL} = True");
      print::runSessionReport(QStringLiteral("CContratti%1.rpt").arg(option), 0, print::RptData(),
                              parts.join(QStringLiteral(" AND ")));
    } else if (option >= 11) {
      const QString report = dlg->Opt[option - 1]->toolTip();
      if (!customReportInsideFolder(report)) {
        ui::restorePointer();
        ui::Dialogs::msgBox(core::DizionMsg(581) + core::kCrLf + core::kCrLf + QStringLiteral("[") +
                                report + QStringLiteral("]"),
                            ui::vbOKOnly + ui::vbInformation);
        return;
      }
      print::RptData source;
      source.control = DatMov;
      print::runSessionReport(report, 0, source, QString());
    }
  });
  if (dlg) {
    dlg->Form_Unload();
    delete dlg.data();
  }
}

void frmCContratti::exportList(int mode) {
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] {
    print::RptData source;
    source.control = DatMov;
    print::runSessionReport(QStringLiteral("CContratti1.rpt"), mode, source, QString());
  });
}

void registerPrintOpener() {
  // The contracts window's print tool runs the dialog of the open window.
  core::registerOpener(QStringLiteral("frmCCStmp"), [](QVariantList&) {
    if (auto* w = qobject_cast<frmCContratti*>(core::formAperti().find(QStringLiteral("Seicento"))))
      w->StmpContratti();
  });
}

}  // namespace contracts
