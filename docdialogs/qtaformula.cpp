#include "docdialogs/qtaformula.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "pickers/frmSeekX1.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace docdialogs {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The text a number box holds, without its display format.
QString qtaText(const ui::MaskEdBox* box) { return box->boundText().trimmed(); }

// The number of a box, read as the number check of the boxes reads it ("1.5" with a point,
// else the regional way); 0 when it holds none.
double qtaNumber(const ui::MaskEdBox* box) {
  const QString text = qtaText(box);
  bool ok = false;
  const double v = core::CDblNum(text, &ok);
  return ok ? v : 0;
}

// A value written by the formula reaches the box as a typed one would: shown, marked changed
// and, for a bound box, assigned as a number to its field of the current record; `finish` also
// runs the box's edit-finished handlers, as leaving the box would.
void qtaCommit(ui::MaskEdBox* box, double value, bool finish) {
  box->setText(core::CStrNum(value));
  if (const ui::FieldBinding* binding = ui::FieldBinding::of(box);
      binding && binding->control() && !binding->DataField().isEmpty()) {
    const db::RecordsetPtr rs = binding->control()->recordset();
    if (rs && rs->isOpen() && !rs->bof() && !rs->eof())
      rs->field(binding->DataField()).setValue(value);
  }
  box->setDataChanged(true);
  if (finish) Q_EMIT box->editingFinished();
}

// The operator list's item as the formula reads it (empty when nothing is chosen).
QString qtaOperator(const QComboBox* list) { return list->currentText().trimmed(); }

// An operator position of the settings row (0 to 3), or -1 for none.
int qtaOperatorIndex(const QVariant& v) {
  if (v.isNull()) return -1;
  const int i = v.toInt();
  return i >= 0 && i <= 3 ? i : -1;
}

}  // namespace

void CalcQtaLst1(const QString& op, double& result, double first, double second) {
  core::runProcedure(QStringLiteral("Sect. CalcQtaLst1()"), [&] {
    if (op == QLatin1String("+"))
      result = first + second;
    else if (op == QLatin1String("-"))
      result = first - second;
    else if (op == QLatin1String("*"))
      result = first * second;
    else if (op == QLatin1String("/") && second > 0)
      result = first / second;
  });
}

void CalcQtaLst(QScrollBar* bar, ui::MaskEdBox* quantity, ui::MaskEdBox* price,
                ui::MaskEdBox* previousQuantity, const db::RecordsetPtr& rows) {
  if (!bar || bar->value() == 0) return;
  const core::Session& s = core::session();
  const bool quantityRequest = bar->value() < 0;
  std::unique_ptr<pickers::frmSeekX1> dlg;
  db::ConnectionPtr settings;
  db::ConnectionPtr extraData;

  ui::setHourglass();
  core::runProcedure(QStringLiteral("Sect. CalcQtaLst()"), [&] {
    ui::MaskEdBox* target = quantityRequest ? quantity : price;
    if (!target || !target->isEnabled()) return;
    if (s.NoFatMlt == 5 && !quantityRequest) {
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(87), ui::vbInformation);
      return;
    }

    dlg = std::make_unique<pickers::frmSeekX1>(bar->window());
    pickers::frmSeekX1& d = *dlg;
    bar->setEnabled(false);
    for (ui::MaskEdBox* box : {d.MaskEdBox1, d.MaskEdBox2, d.MaskEdBox3}) {
      QString format;
      core::GestNumDecD(box, format);
    }
    d.setWindowTitle(core::DizionMsg(quantityRequest ? 1187 : 1188));
    d.Label3->setText(core::DizionMsg(968));
    d.Label1->setText(core::DizionMsg(963));
    d.Combo7->setToolTip(core::DizionMsg(962));
    d.Combo7->show();
    d.Command13->setToolTip(core::DizionMsg(994));
    if (s.NoFatMlt != 3) {
      d.Combo1->setToolTip(core::DizionMsg(962));
      d.Combo1->show();
      d.Label13->show();
      d.MaskEdBox3->show();
    }

    // The formula settings: the preselected operators and the values' captions.
    db::RecordsetPtr conf;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ANNI.mdf"),
                        QStringLiteral("SELECT * FROM tbConf1"), settings, conf) != 0)
      return;
    const bool hasSettings = conf && !conf->bof() && !conf->eof();
    auto setting = [&](const char* column) {
      return hasSettings ? conf->field(column).Value() : QVariant();
    };
    d.Combo7->setCurrentIndex(qtaOperatorIndex(setting("OPERAT1")));
    d.Combo1->setCurrentIndex(qtaOperatorIndex(setting("OPERAT2")));
    d.Label11->show();
    d.Label12->show();
    if (quantityRequest && s.NoFatMlt > 1) d.Combo7->setCurrentIndex(2);
    if (s.NoFatMlt == 5) {
      d.Combo1->setCurrentIndex(2);
      d.tool(QStringLiteral("DB"))->setVisible(true);
      d.tool(QStringLiteral("Conferma"))->setEnabled(false);
      ui::SetTag(bar, QString());
    }
    {
      QString folder = QStringLiteral("#") + s.PathImmagini;
      QString file = QStringLiteral("Icon52.gif");
      core::VerifUDF(d.Image1, folder, file);
    }

    if (rows) {
      if (s.NoFatMlt != 3) d.Text1->show();
      if (s.NoFatMlt > 1) {
        ui::FieldBinding::bind(d.Text1, d.DatArticol, QStringLiteral("UNITA_MIS2"));
        if (quantityRequest) {
          d.Combo7->setEnabled(false);
          d.Combo1->setEnabled(false);
        }
      }
      d.DatArticol->setRecordset(rows);
      if (s.NoFatMlt == 5) {
        // The extra data of the row's article (read again by the dialog's measure lookup).
        const QVariant article =
            rows->isOpen() && !rows->bof() && !rows->eof() && rows->fields().contains("NUMERO")
                ? rows->field("NUMERO").Value()
                : QVariant();
        db::RecordsetPtr data;
        if (core::ApriDBAdo(&d, d.DatDB, s.PathDitta + QStringLiteral("ARTICOLI.mdf"),
                            QStringLiteral("SELECT * FROM tbXDati WHERE NUMERO = ") +
                                QString::number(article.toLongLong()) +
                                QStringLiteral(" ORDER BY CAMPO0"),
                            extraData, data) != 0)
          return;
      }
    }

    d.Label11->setText(setting("VALORE1").toString());
    d.Label12->setText(setting("VALORE2").toString());
    d.Label13->setText(setting("VALORE3").toString());
    d.vrf->setText(QStringLiteral("100"));
    ui::restorePointer();
    d.showModal();

    // The values as the dialog leaves them (its exit blanks the first two).
    QString first = qtaText(d.MaskEdBox1);
    QString second = qtaText(d.MaskEdBox2);
    if (first.isEmpty() || second.isEmpty()) return;
    double value1 = qtaNumber(d.MaskEdBox1);
    double value2 = qtaNumber(d.MaskEdBox2);
    if (s.NoFatMlt == 5 && d.db()) {
      ui::SetTag(bar,
                 QStringLiteral("[") + first + QStringLiteral("x") + second + QStringLiteral("]"));
      // A measure found by the dialog names its cell: the first measure of its row and the
      // column value of the second measure replace the typed values.
      const QString measure = d.Mis1Mis2->text().trimmed();
      const QString column = ui::Tag(d.Mis1Mis2).trimmed();
      const db::RecordsetPtr cell = d.DatDB->recordset();
      if (measure != QLatin1String(".") && !measure.isEmpty() && !column.isEmpty() && cell &&
          cell->isOpen() && !cell->bof() && !cell->eof() &&
          cell->fields().contains(QStringLiteral("X_CAMPO") + column)) {
        value1 = cell->field("CAMPO0").Value().toDouble();
        value2 = cell->field(QStringLiteral("X_CAMPO") + column).Value().toDouble();
      }
    }
    double result = 0;
    CalcQtaLst1(qtaOperator(d.Combo7), result, value1, value2);
    if (s.NoFatMlt != 3) {
      const QString third = qtaText(d.MaskEdBox3);
      if (!third.isEmpty() && third != QLatin1String("0"))
        CalcQtaLst1(qtaOperator(d.Combo1), result, result, qtaNumber(d.MaskEdBox3));
    }
    if (result == 0) return;
    if (quantityRequest) {
      if (qtaText(quantity).isEmpty()) return;
      const double old = qtaNumber(quantity);
      const double updated = core::Arrotonda(s.NoFatMlt == 5 ? result : old * result, s.NumDecQ);
      quantity->setFocus();
      qtaCommit(quantity, updated, true);
      if (rows && s.NoFatMlt != 5 && previousQuantity)
        previousQuantity->setText(core::CStrNum(old));
    } else {
      qtaCommit(price, result, false);
    }
  });

  // Always: the connections closed, the dialog gone, the bar back at rest.
  core::runProcedure(QStringLiteral("Sect. CalcQtaLst()"), [&] {
    // A confirm with the unit box shown locked the article row; its factors are saved.
    if (dlg && dlg->lockFlag != 0 && rows) core::SBlockDBAdo(rows, false, dlg->lockFlag);
    for (const db::ConnectionPtr& cn : {settings, extraData})
      if (cn && cn->State() == db::adStateOpen) cn->Close();
    ui::DoEvents();
    if (dlg) {
      dlg->Form_Unload();
      dlg.reset();
    }
  });
  ui::restorePointer();
  bar->setEnabled(true);
  bar->setValue(0);
  bar->setFocus();
}

}  // namespace docdialogs
