/*
 * Asks for a range in a two-field dialog and passes it to the unload engine of a selection window
 * that is built for the call and never shown. The text argument chooses between a range of numbers
 * and a range of dates, and the code decides what happens to the answer: it is handed back as
 * text, used to filter the caller's list, or given to EseScarr as first and last number. Dialog
 * and host live for one call, and an exception on the way is kept and shown at the end.
 */
#include "pickers/elabscarica.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <memory>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "docengine/documents.h"
#include "pickers/frmSeekX1.h"
#include "pickers/seeka.h"
#include "pickers/selectionwindow.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The hidden article selection window of one unload: the engine host, never shown.
class UnloadHost : public SelectionWindow {
 public:
  // The handlers do nothing because no one types into this window; it exists to lend its article
  // list and EseScarr to the call.
  void MaskEdBox1_GotFocus() override {}
  void MaskEdBox1_LostFocus() override {}
  void CalcTot() override {}

 protected:
  void deliver(const PickTarget&) override {}
};

// The reports of the caller's list dated within the dialog's range (dates bound as ISO).
void filterReports(db::DataControl* list, const frmSeekX1& dialog) {
  // The typed dates are read month first for US, matching the order in which the dialog is
  // prefilled there.
  const bool monthFirst = core::session().IsoPaese == QLatin1String("US");
  const QDate from = db::sql::zdate(dialog.MaskEdBox1->Text(), monthFirst);
  const QDate to = db::sql::zdate(dialog.MaskEdBox2->Text(), monthFirst);
  const QString table = docengine::docTable(602, core::session().AnnoSuff);
  const QString where = QStringLiteral(" WHERE ") + docengine::dateSql(QStringLiteral("DATA")) +
                        QStringLiteral(" BETWEEN ");
  const QVariantList values{from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM ") + table + where + QStringLiteral("? AND ?"),
           list->ConnectionString(), db::adOpenKeyset, db::adLockOptimistic, values);
  // The list keeps a statement it can read again, its dates through the quoting helper.
  list->setRecordSource(QStringLiteral("SELECT * FROM ") + table + where +
                        db::sql::quote(values.at(0)) + QStringLiteral(" AND ") +
                        db::sql::quote(values.at(1)));
  // The filter outlives the call: nothing here puts the former statement or recordset back.
  list->setRecordset(rs);
}

}  // namespace

void ElabScarica(int code, QString& text, db::DataControl* list) {
  if (list) {
    const db::RecordsetPtr rs = list->recordset();
    // A null list skips this check and goes straight to the dialog; a list that is closed or has
    // no rows ends here.
    if (!rs || !rs->isOpen() || (rs->bof() && rs->eof())) {
      ui::Dialogs::msgBox(core::DizionMsg(4), ui::vbInformation, ui::Dialogs::programTitle());
      return;
    }
  }
  core::ErrObject err;
  std::unique_ptr<frmSeekX1> dialog;
  std::unique_ptr<UnloadHost> host;
  try {
    dialog = std::make_unique<frmSeekX1>();
    host = std::make_unique<UnloadHost>();
    core::formAperti().Add(host.get(), QStringLiteral("Cento"));
    frmSeekX1& d = *dialog;
    d.setWindowTitle(core::DizionMsg(845));
    d.Label3->setText(core::DizionMsg(845));
    core::DizionForm(0, QStringLiteral("frmSeekX1"), &d);
    // Set after DizionForm, so that this text is the one that stays on the label.
    d.Label1->setText(core::DizionMsg(822));
    d.MaskEdBox1->setMask(QStringLiteral("######"));
    d.MaskEdBox2->setMask(QStringLiteral("######"));
    d.vrf->setText(QStringLiteral("2"));
    // Date mode: with the year suffix 24 the range starts as 01-01-24 to 31-12-24 for IT, or to
    // 12-31-24 for US. For other countries the second field is not prefilled.
    if (text == QLatin1String("*")) {
      const core::Session& s = core::session();
      d.Label1->setText(core::DizionMsg(843));
      d.MaskEdBox1->setMask(QStringLiteral("##-##-##"));
      d.MaskEdBox2->setMask(QStringLiteral("##-##-##"));
      d.MaskEdBox1->setText(QStringLiteral("01-01-") + s.AnnoSuff);
      if (s.IsoPaese == QLatin1String("IT"))
        d.MaskEdBox2->setText(QStringLiteral("31-12-") + s.AnnoSuff);
      else if (s.IsoPaese == QLatin1String("US"))
        d.MaskEdBox2->setText(QStringLiteral("12-31-") + s.AnnoSuff);
      d.vrf->setText(QStringLiteral("10"));
    }
    d.showModal();
    // A first field that evaluates to 0 means there is nothing to do.
    if (core::ValNum(d.MaskEdBox1->Text(), nullptr) != 0) {
      if (code == 602 && list) filterReports(list, d);
      // The answer goes back through the text argument: 100 and 250 become "100+250". The engine
      // is not started.
      if (code < 1) {
        text = d.MaskEdBox1->Text().trimmed() + QLatin1Char('+') + d.MaskEdBox2->Text().trimmed();
      } else {
        qlonglong first = 0;
        qlonglong last = 0;
        // For 602 both limits stay 0, since the range is already expressed by the filtered list.
        if (code != 602) {
          first = qlonglong(core::ValNum(d.MaskEdBox1->Text(), nullptr));
          last = qlonglong(core::ValNum(d.MaskEdBox2->Text(), nullptr));
        }
        // Any result but 0 from ApriSeekA means the host is not ready, and the unload is skipped.
        if (ApriSeekA(*host, QString(), QString(), 0) == 0)
          host->EseScarr(code, first, last, d.Check1->isChecked() ? 1 : 0);
      }
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  // Reached after success and failure alike; dialog and host are destroyed only after this call.
  core::MsgErrore(err);
  dialog.reset();
  host.reset();
}

}  // namespace pickers
