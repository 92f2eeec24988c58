/*
 * Offers the personal print layouts in a combo tool and applies the one chosen to the
 * print-options dialog. ElabStmpPrs has to run first: it opens both data controls on the layouts'
 * database and fills the tool. StampaPersChosen then only changes their record sources and
 * refreshes them, so that DatSttp ends on the chosen layout and DatSttpp on its parameter rows.
 * The tool's item 0 stands for no layout, which is why an index above 0 is the test for one.
 */
#include "pickers/stmpprs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/windows.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

const QString kLayoutTool = QStringLiteral("Stampa Pers.");

// The file name is joined to PathDitta with no separator added between them.
QString layoutsPath() { return core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"); }

// The connection and recordset handles are dropped on return; callers go on through the data
// control. A result of 0 from ApriDBAdo counts as success.
bool open(frmSqlXX& d, db::DataControl* data, const QString& sql) {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  return core::ApriDBAdo(&d, data, layoutsPath(), sql, cn, rs) == 0;
}

bool hasRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

// The layout's flag holds the yes entry of list 11, in whatever language it was set.
bool isYes(const db::RecordsetPtr& rs, const char* column) {
  return core::IsCodedText(11, 1, rs->field(column).Value().toString());
}

}  // namespace

// A TIPOMOD of 0 or less leaves that condition out. TIPOSW 2, TIPOMOD 3 and SCHEDA 1 give "TIPOSW
// = 2 AND TIPOMOD = 3 AND SCHEDA = 1". The parentheses in the special case keep its ORs from
// swallowing the SCHEDA condition.
void ElabStmpPrs(frmSqlXX& d, int& TIPOSW, int& TIPOMOD, int& SCHEDA) {
  core::runProcedure(QStringLiteral("Sect. ElabStmpPrs()"), [&] {
    QString f = QStringLiteral("TIPOSW = ") + QString::number(TIPOSW);
    if (TIPOMOD > 0) f += QStringLiteral(" AND TIPOMOD = ") + QString::number(TIPOMOD);
    // Quotes and customer orders also take the job-order layouts and the general ones.
    if (TIPOSW == 0 && TIPOMOD == 5)
      f = QStringLiteral("(TIPOSW = 0 OR TIPOSW = 2) AND (TIPOMOD = 5 OR TIPOMOD = 1)");
    if (!open(d, d.DatSttp,
              QStringLiteral("SELECT * FROM tbStamp WHERE ") + f +
                  QStringLiteral(" AND SCHEDA = ") + QString::number(SCHEDA) +
                  QStringLiteral(" ORDER BY NUMERO")))
      return;
    // Reads no rows: it only ties DatSttpp to the database, ready for the source it gets when a
    // layout is chosen.
    if (!open(d, d.DatSttpp, QStringLiteral("SELECT TIPO FROM tbStampp LIMIT 0"))) return;
    db::RecordsetPtr rs = d.DatSttp->recordset();
    if (!rs || rs->RecordCount() == 0) return;
    ui::Tool* t = d.tool(kLayoutTool);
    t->clearItems();
    t->addItem(QStringLiteral("<") + core::DizionMsg(1071) + QStringLiteral(">"));
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) {
      const QString name = rs->field("NOME").Value().toString().trimmed();
      // Rows with a blank name are left out, so an item's index does not give its row; the choice
      // is therefore looked up by name.
      if (!name.isEmpty()) t->addItem(name);
    }
    rs->MoveFirst();
    t->setVisible(true);
    d.ActiveBar21->RecalcLayout();
  });
}

void StampaPersChosen(frmSqlXX& d) {
  core::runProcedure(QStringLiteral("Sect. ActiveBar21_ComboSelChange()"), [&] {
    ui::Tool* t = d.tool(kLayoutTool);
    const int index = t->listIndex();
    // The options are disabled while a layout is in force, so an enabled Opt1 with no layout
    // chosen means there is nothing to undo.
    if (index <= 0 && d.Opt1->isEnabled()) return;
    ui::setHourglass();
    const bool layout = index > 0;
    for (QRadioButton* o : d.options()) o->setEnabled(!layout);
    if (layout) {
      // Opt1 set up the fields, then no option stays chosen.
      d.Opt1->setChecked(true);
      // Called by hand because setChecked does not emit Qt's clicked signal.
      d.Opt1_Click();
      // Qt does not let the checked button of an auto-exclusive group be unchecked, so the
      // exclusivity is lifted for that one call.
      d.Opt1->setAutoExclusive(false);
      d.Opt1->setChecked(false);
      d.Opt1->setAutoExclusive(true);
    } else {
      d.Opt1->setChecked(true);
      d.Opt1_Click();
    }
    d.Label3->setEnabled(false);
    d.Combo1->setEnabled(false);
    if (layout) {
      // The layout by its name: the first row of that name.
      d.DatSttp->setRecordSource(QStringLiteral("SELECT * FROM tbStamp WHERE NOME = ") +
                                 db::sql::quoteText(t->listItem(index)) +
                                 QStringLiteral(" ORDER BY NUMERO"));
      d.DatSttp->Refresh();
      db::RecordsetPtr rs = d.DatSttp->recordset();
      if (!hasRow(rs)) {
        // This early return skips the restore at the end, so the pointer is put back here, before
        // the message waits for the user.
        ui::restorePointer();
        ui::Dialogs::msgBox(core::DizionMsg(10), ui::vbInformation, ui::Dialogs::programTitle());
        return;
      }
      const core::Session& s = core::session();
      const bool dated = rs->field("DATESTAMP").Value().toInt() != 0;
      for (QWidget* w :
           std::initializer_list<QWidget*>{d.Label1, d.Label2, d.MaskEdBox1, d.MaskEdBox2})
        w->setEnabled(dated);
      if (dated) {
        // With AnnoSuff "2024" and a DataLogin starting "1503", the texts are "01012024" and
        // "15032024".
        d.MaskEdBox1->setText(QStringLiteral("0101") + s.AnnoSuff);
        d.MaskEdBox2->setText(s.DataLogin.left(4) + s.AnnoSuff);
      }
      d.Command3->setEnabled(isYes(rs, "RICNOM"));
      d.Command6->setEnabled(isYes(rs, "RICAG"));
      const bool abroad = isYes(rs, "RICEST");
      d.Label4->setVisible(abroad);
      d.Combo3->setVisible(abroad);
      const QString v = d.documentType();
      if (QStringList{"5", "6", "7", "3000", "3001"}.contains(v)) {
        d.Label3->setEnabled(true);
        d.Label3->setText(core::DizionMsg(959));
        d.Combo1->setEnabled(true);
        // Types 3000 and 3001 take list 10; types 5, 6 and 7 take list 11.
        core::DizionCmbBx(v.startsWith(QLatin1String("300")) ? 10 : 11, 1, d.Combo1, true);
        // No state until the user chooses one: the run reads any entry as a condition.
        d.Combo1->setCurrentIndex(-1);
      }
      d.DatSttpp->setRecordSource(QStringLiteral("SELECT * FROM tbStampp WHERE NUMERO = ") +
                                  db::sql::quote(rs->field("NUMERO").Value()) +
                                  QStringLiteral(" ORDER BY SQZ"));
      d.DatSttpp->Refresh();
    }
    ui::restorePointer();
  });
}

}  // namespace pickers
