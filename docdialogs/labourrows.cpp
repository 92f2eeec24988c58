#include "docdialogs/labourrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QVariant>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "docdialogs/processingsheet.h"
#include "docengine/documents.h"
#include "docengine/payments.h"
#include "docengine/totals.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"

namespace docdialogs {

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

const QString kLabourSheetForm = QStringLiteral("frmComm1");
const QString kLabourSheetKey = QStringLiteral("Tremilaquatt");

// An amount typed into a number box of the sheet (regional decimal separator); 0 when none.
double labourAmount(const QString& text) {
  bool ok = false;
  const double v = core::CDblNum(text.trimmed(), &ok);
  return ok ? v : 0;
}
// The number at the start of a code box ("12", "0012"); 0 when none.
double labourCode(const QString& text) {
  bool ok = false;
  const double v = core::ValNum(text.trimmed(), &ok);
  return ok ? v : 0;
}

// The period steps of Option3..Option9: days and months added per period.
struct LabourStep {
  int days;
  int months;
};
constexpr LabourStep kLabourSteps[] = {{1, 0}, {7, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 6}};

// The dates of a run: the sheet's date, and with the periodicity on one date more per period
// after the first; each moved to the last day of its month with "Fine Mese".
QList<QDate> labourDates(const ProcessingSheet& sheet, QDate date) {
  const bool endOfMonth = sheet.Check1->isChecked();
  if (endOfMonth) docengine::FineMese(date);
  QList<QDate> dates{date};
  if (!sheet.periodicityChecked()) return dates;
  const QRadioButton* options[] = {sheet.Option3, sheet.Option4, sheet.Option5, sheet.Option6,
                                   sheet.Option7, sheet.Option8, sheet.Option9};
  LabourStep step{0, 0};
  for (std::size_t i = 0; i < std::size(options); ++i)
    if (options[i]->isChecked()) step = kLabourSteps[i];
  for (int periods = int(labourCode(sheet.MaskEdBox3->ClipText())); periods > 1; --periods) {
    date = date.addDays(step.days).addMonths(step.months);
    if (endOfMonth) docengine::FineMese(date);
    dates << date;
  }
  return dates;
}

// The operator codes of the grid, from its row 1; empty rows are no operators.
QStringList labourOperators(const ui::FlexGrid& grid) {
  QStringList codes;
  for (int row = 1; row < grid.Rows(); ++row) {
    const QString code = grid.TextMatrix(row, 0).trimmed();
    if (!code.isEmpty()) codes << code;
  }
  return codes;
}

// The analytic account of the sheet as tbXPConti holds it.
struct LabourAccount {
  QString code;
  QVariant type, costType, costSpec, centre;
};

// What the sheet's date box holds: its digits ("15-01-25" -> "150125").
QString labourDateDigits(const ui::MaskEdBox& box) {
  QString digits;
  for (const QChar c : box.Text())
    if (c.isDigit()) digits += c;
  return digits;
}

// One run over a confirmed sheet: the rows it writes into the caller's rows recordset.
class LabourRun {
 public:
  LabourRun(const QString& vrf, const ProcessingSheet& sheet, db::Recordset& header,
            db::RecordsetPtr rows)
      : jobOrder_(vrf.trimmed() == QLatin1String("3000")),
        sheet_(sheet),
        header_(header),
        rows_(std::move(rows)) {}

  // The account columns come from CONTAB; false when its connection could not be opened (the
  // opener said why).
  bool readAccount(db::ConnectionPtr& contab) {
    const QString code = sheet_.Text8->text().trimmed();
    if (code.isEmpty()) return true;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + "CONTAB.mdf", QString(),
                        contab, none) != 0)
      return false;
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCENTROC FROM tbXPConti "
                            "WHERE CODCONTO = ? ORDER BY CODCONTO"),
             contab, db::adOpenForwardOnly, db::adLockReadOnly, {code});
    if (!rs->eof())
      account_ = LabourAccount{code, rs->field("TIPOCONTO").Value(), rs->field("TIPOCOSTO").Value(),
                               rs->field("SPECIFCOSTO").Value(), rs->field("CODCENTROC").Value()};
    rs->Close();
    return true;
  }

  // Writes every row; stops at the first row that cannot be taken or saved.
  void write(const QList<QDate>& dates) {
    db::Recordset& r = *rows_;
    // An empty current row (no code, no description) takes the first labour row.
    bool reuse = r.AbsolutePosition() > 0 && !r.bof() && !r.eof() &&
                 r.field("CODICE").toString().trimmed().isEmpty() &&
                 r.field("DESCRIZION").toString().trimmed().isEmpty();
    QStringList operators = labourOperators(*sheet_.FGridFA);
    // A grid without operators still gives one row per date, without CODICE_OPER.
    const bool listed = !operators.isEmpty();
    if (!listed) operators << QString();
    // Every period repeats every operator of the grid.
    for (const QDate& date : dates) {
      for (const QString& op : operators) {
        const QVariant oper = listed ? QVariant(qlonglong(labourCode(op))) : QVariant();
        if (!take(reuse)) return;
        labourRow(r, date, oper);
        save(!reuse);
        reuse = false;
        if (jobOrder_ && !sheet_.MaskEdBox7->ClipText().trimmed().isEmpty()) {
          if (!take(false)) return;
          textRow(r, date, oper);
          save(true);
        }
      }
    }
  }

 private:
  // The row to write: the reused row with its pending edit saved, or a new row.
  bool take(bool reuse) {
    return core::BlockDBAdo(reuse ? 1 : 2, rows_, QString(), lockFlag_) == 0;
  }
  // Saves the row written; a new one becomes the current row. A row that cannot be saved is
  // given up (the rows saved before stay) and the error ends the run.
  void save(bool added) {
    try {
      rows_->Update();
    } catch (...) {
      if (rows_->EditMode() != db::adEditNone) rows_->CancelUpdate();
      throw;
    }
    if (added) rows_->MoveLast();
  }

  // The columns both rows share: the document, the VAT of the header and the row's marks.
  void common(db::Recordset& r, const QDate& date, const QVariant& oper) {
    r("NUMERO_DOC") = header_("NUMERO_DOC").Value();
    r("CODICE1") = QString();
    r("UNITA_MIS1") = sheet_.Text6->text().trimmed();
    r("UNITA_MIS2") = 1;
    r("VALUTA") = 1;
    r("CODICE_IVA") = header_("PERC_IVA").Value();
    r("ALIQCOD") = header_("ALIQCOD").Value();
    r("PERC_IND") = header_("PERC_IND").Value();
    if (oper.isValid()) r("CODICE_OPER") = oper;
    r("ESCL") = sheet_.Check3->isChecked() ? 1 : 0;
    r("NOFATT") = sheet_.Check5->isChecked() ? 1 : 0;
    r("DATACONS") = docengine::sixDigitDate(date);
    const QString position = sheet_.MaskEdBox8->ClipText().trimmed();
    if (jobOrder_ && !position.isEmpty()) r("POSIZIONE") = qlonglong(labourCode(position));
  }

  void labourRow(db::Recordset& r, const QDate& date, const QVariant& oper) {
    const ProcessingSheet& s = sheet_;
    common(r, date, oper);
    r("TIPO") = QStringLiteral("L");
    r("CODCENTRO") = s.Text2->text().trimmed();
    r("NUMLAV") = s.Combo1->currentIndex() + 1;
    r("QTAARTLAV") = labourAmount(s.MaskEdBox6->ClipText());
    r("NUMERO") = qlonglong(labourCode(s.Text11->text()));
    r("CODICE") = s.Text9->text().trimmed();
    const bool processingName = s.Check2->isChecked() && s.Combo1->currentIndex() >= 0 &&
                                !s.Combo1->currentText().trimmed().isEmpty();
    r("DESCRIZION") =
        processingName ? s.Combo1->currentText().trimmed() : s.MaskEdBox5->ClipText().trimmed();
    const double quantity = labourAmount(s.MaskEdBox2->ClipText());
    for (const char* c : {"QUANTITA", "QUANTITA1", "QUANTITA2", "COLLPES"}) r(c) = quantity;
    const double markup = labourAmount(ui::Tag(s.Text2));
    r("SCON_RICAR") = markup > 0 ? markup : 0.0;
    r("PREZZ_ACQU") = labourAmount(s.MaskEdBox4->ClipText());
    r("CODICE_CF") = 0;
    r("PCPART") = labourCode(s.Text7->text());
    if (account_) {
      r("CODCONTO") = account_->code;
      r("TIPOCONTO") = account_->type;
      r("TIPOCOSTO") = account_->costType;
      r("SPECIFCOSTO") = account_->costSpec;
      r("CODCENTROC") = account_->centre;
    }
    const double centre = labourCode(s.Text12->text());
    if (centre > 0) r("CODCENTROC") = qlonglong(centre);
    r("FI") = QStringLiteral("1");
    r("TIPP") = s.Text5->text();
    const QString from = s.MaskDal1->ClipText().trimmed();
    const QString to = s.MaskAl1->ClipText().trimmed();
    if (!from.isEmpty() && !to.isEmpty())
      r("NOTE") = QString(s.MaskDal1->toolTip().left(25) + QLatin1Char(' ') +
                          s.MaskDal1->Text().trimmed() + QLatin1Char(' ') + s.MaskAl1->toolTip() +
                          QLatin1Char(' ') + s.MaskAl1->Text().trimmed());
    r("CODDS") = s.MaskEdBox36->ClipText().trimmed();
    r("CODDSSP") = s.MaskEdBox20->ClipText().trimmed();
    r("CODDSVR") = s.MaskEdBox21->ClipText().trimmed();
    docengine::CalcTotMovRR(0, r, quantity, header_("RICARSCON").toDouble() != 0);
  }

  // The extra text row after a job order's labour row.
  void textRow(db::Recordset& r, const QDate& date, const QVariant& oper) {
    common(r, date, oper);
    r("TIPO") = QStringLiteral("V");
    r("DESCRIZION") = sheet_.MaskEdBox7->ClipText().trimmed();
    for (const char* c : {"QUANTITA", "QUANTITA1", "QUANTITA2", "COLLPES"}) r(c) = 1.0;
    r("SCON_RICAR") = 0.0;
  }

  const bool jobOrder_;
  const ProcessingSheet& sheet_;
  db::Recordset& header_;
  db::RecordsetPtr rows_;
  std::optional<LabourAccount> account_;
  int lockFlag_ = 0;
};

// Step 1: the sheet on the caller's header, before it shows.
void prepareLabourSheet(QDialog& form, ProcessingSheet& sheet, const QString& vrf,
                        const db::RecordsetPtr& header) {
  const core::Session& s = core::session();
  form.setWindowTitle(core::DizionMsg(1136));
  sheet.DatMov->setRecordset(header);
  QString folder = QStringLiteral("#") + s.PathImmagini;
  QString file = QStringLiteral("Icon15.jpg");
  core::VerifUDF(sheet.Picture1, folder, file);
  sheet.RicarScon = int(header->field("RICARSCON").toDouble());
  sheet.MaskEdBox1->setText(s.DataLogin);
  sheet.MaskEdBox4->setText(QStringLiteral("0"));
  sheet.MaskEdBox2->setText(QStringLiteral("0"));
  sheet.Text2->setText(QStringLiteral("0"));
  if (vrf.trimmed() == QLatin1String("602")) sheet.MaskEdBox8->setEnabled(false);
  for (ui::MaskEdBox* box : {sheet.MaskEdBox2, sheet.MaskEdBox6}) {
    QString format = QStringLiteral("**");
    core::GestNumDecD(box, format);
    box->setFormat(format);
  }
}

}  // namespace

bool labourRowsAvailable() { return core::isFormRegistered(kLabourSheetForm); }

void InsLavCentro(const QString& vrf, db::DataControl* DatMov, db::DataControl* DatMovv) {
  // Until the job-order area registers the sheet, the callers' labour tool stays disabled and
  // there is nothing to show.
  if (!labourRowsAvailable()) return;
  QWidget* owner = DatMov ? qobject_cast<QWidget*>(DatMov->parent()) : nullptr;
  std::unique_ptr<QDialog> form;
  db::ConnectionPtr contab;
  core::runProcedure(QStringLiteral("Sect. InsLavCentro()"), [&] {
    if (!DatMov || !DatMov->recordset() || !DatMovv || !DatMovv->recordset())
      throw std::invalid_argument("no document header or rows");
    form.reset(core::createForm(kLabourSheetForm, owner));
    auto* sheet = dynamic_cast<ProcessingSheet*>(form.get());
    if (!sheet) throw std::logic_error("frmComm1 is no processing sheet");
    core::formAperti().Add(form.get(), kLabourSheetKey);
    const db::RecordsetPtr header = DatMov->recordset();
    prepareLabourSheet(*form, *sheet, vrf, header);
    form->exec();
    // The user left the sheet: nothing is written.
    const QString date = labourDateDigits(*sheet->MaskEdBox1);
    if (date.isEmpty()) return;
    ui::Hourglass busy;
    const QDate first = docengine::documentDate(date);
    if (!first.isValid()) throw std::invalid_argument("no date: " + date.toStdString());
    LabourRun run(vrf, *sheet, *header, DatMovv->recordset());
    if (!run.readAccount(contab)) return;
    run.write(labourDates(*sheet, first));
  });
  if (contab && contab->isOpen()) contab->Close();
  if (form) core::formAperti().discard(kLabourSheetKey, form.get());
  form.reset();
}

}  // namespace docdialogs
