// The searches of the commercial area window: the quick search boxes of the list tab and the
// search-conditions dialog.

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "crm/frmCCArea.h"
#include "crm/frmCCSqlArea.h"
#include "crm/schema.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

// To be called once per window: a second call would connect every box again and run each search
// twice.
void frmCCArea::connectSearches() {
  const std::pair<ui::MaskEdBox*, const char*> boxes[] = {
      {MaskEdBox20, "CODICE"},   {MaskEdBox12, "NOMINATIVO"}, {MaskEdBox19, "PERS_RIF"},
      {MaskEdBox1, "PERS_RIF1"}, {MaskEdBox31, "TELEFONO"},   {MaskEdBox22, "FAX"},
      {MaskEdBox23, "EMAIL"},    {MaskEdBox2, "EMAIL1"},      {MaskEdBox3, "EMAIL2"}};
  for (const auto& [box, column] : boxes) {
    // The handlers outlive this loop, so they hold their own copies of the box pointer and the
    // column name.
    const QString field = QLatin1String(column);
    // With RicTab a box searches when it is left, and at once only when it was emptied.
    connect(box, &QLineEdit::textEdited, this, [this, b = box, field] {
      if (!core::session().RicTab || b->ClipText().trimmed().isEmpty()) VerSql(b, field);
    });
    // Leaving an empty box starts nothing, because the edit that emptied it has already searched.
    core::onLostFocus(box, [this, b = box, field] {
      if (core::session().RicTab && !b->ClipText().trimmed().isEmpty()) VerSql(b, field);
    });
  }
  connect(Check17, &QCheckBox::clicked, this, [this] { Check17_Click(); });
}

// Builds a new statement from one box's text and reopens the list with it. The boxes do not
// combine: each search replaces the previous condition.
void frmCCArea::VerSql(QLineEdit* box, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    // No search runs with the card shown or a record lock held, since reopening the list would
    // move it away from the current contact.
    if (onCard() || Bloccato != 0) return;
    const core::Session& s = core::session();
    auto* masked = qobject_cast<ui::MaskEdBox*>(box);
    // A masked box gives its text without the mask's own characters; a plain box gives it as it
    // stands.
    const QString text = (masked ? masked->ClipText() : box->text()).trimmed();
    QString sql = QStringLiteral("SELECT ") + StrAdo0;
    sql += planColumns(false);
    sql += QStringLiteral(" FROM ") + currentList();
    // For "ros", NOMINATIVO is searched as "ros%" and PERS_RIF1 as "%ros%". The prefix test covers
    // all the PERS_RIF columns, but EMAIL must match exactly, so EMAIL1 and EMAIL2 search from the
    // start unless Check17 is on.
    const bool anywhere = Check17->isChecked() || column.startsWith(QLatin1String("PERS_RIF")) ||
                          column == QLatin1String("EMAIL");
    if (!text.isEmpty()) {
      // The code is compared as a whole number, not by its beginning: "12" finds 12 and not 120.
      // Text that is not a number becomes 0.
      if (column == QLatin1String("CODICE"))
        sql += QStringLiteral(" WHERE CODICE = ") + QString::number(text.toLongLong());
      else
        sql += QStringLiteral(" WHERE ") +
               db::sql::typedLike(
                   column, (anywhere ? QStringLiteral("%") : QString()) + text + QLatin1Char('%'));
    }
    sql += QStringLiteral(" ORDER BY ") + (column == QLatin1String("CODICE")
                                               ? QStringLiteral("CODICE")
                                               : QStringLiteral("NOMINATIVO"));
    // An emptied box goes back to the empty opening list under these two settings, and to the full
    // list otherwise. LIMIT has to follow ORDER BY.
    if (text.isEmpty() && s.FastExe && s.QrySelCF) sql += QStringLiteral(" LIMIT 0");
    reopenList(sql);
  });
}

void frmCCArea::Check17_Click() {
  Check17->setText(core::DizionMsg(Check17->isChecked() ? 785 : 784));
  // Setting the text from code does not raise textEdited, so clearing the box starts no search;
  // the list changes with the next typing.
  if (!MaskEdBox12->ClipText().isEmpty()) MaskEdBox12->setText(QString());
  MaskEdBox12->setFocus();
}

void frmCCArea::RicercaNom() {
  core::runProcedure(QString(), [&] {
    auto dialog = std::make_unique<frmCCSqlArea>(this);
    core::formAperti().Add(dialog.get(), QStringLiteral("Duecento"));
    const QString mark = QStringLiteral("Area Commerciale");
    // The tag doubles as the answer: the search goes ahead only if it still holds this mark after
    // exec.
    ui::SetTag(dialog.get(), mark);
    dialog->setWindowTitle(core::DizionMsg(1220));
    core::DizionForm(4, QStringLiteral("frmCCSqlArea"), dialog.get(), QString());
    // The tooltips use the grid's own headings, so the column numbers below must follow any change
    // in the grid's column order.
    const auto caption = [this](int col) { return GridF->Columns()[col].Caption(); };
    dialog->Option21->setToolTip(QStringLiteral("Order by ") + caption(2));
    dialog->Option22->setToolTip(QStringLiteral("... ") + caption(5) + QStringLiteral(", ") +
                                 caption(2));
    dialog->Option30->setToolTip(QStringLiteral("... ") + caption(5) + QStringLiteral(", ") +
                                 caption(4) + QStringLiteral(", ") + caption(2));
    dialog->Option12->setToolTip(QStringLiteral("... CAP, ") + caption(2));
    db::ConnectionPtr cn;
    db::RecordsetPtr categories;
    core::ApriDBAdo(
        dialog.get(), dialog->DatCat, core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
        QStringLiteral("SELECT TIPO, NOTE FROM tbCategoria ORDER BY TIPO"), cn, categories);
    dialog->exec();
    const bool confirmed = !dialog->unloaded() && ui::Tag(dialog.get()) == mark;
    if (confirmed) {
      // This order stands when none of the three options tested below is checked.
      QString order = QStringLiteral("PROVINCIA, LOCALITA, NOMINATIVO");
      if (dialog->Option21->isChecked()) order = QStringLiteral("NOMINATIVO");
      if (dialog->Option22->isChecked()) order = QStringLiteral("PROVINCIA, NOMINATIVO");
      if (dialog->Option12->isChecked()) order = QStringLiteral("CAP, NOMINATIVO");
      // Plan lists are grouped by FORZORD first, for example "FORZORD, CAP, NOMINATIVO".
      if (planTable()) order = QStringLiteral("FORZORD, ") + order;
      const QString condition = dialog->apsql;
      QString sql = QStringLiteral("SELECT ") + StrAdo0;
      sql += planColumns(false);
      sql += QStringLiteral(" FROM ") + currentList();
      if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
      sql += QStringLiteral(" ORDER BY ") + order;
      const core::Session& s = core::session();
      if (condition.isEmpty() && s.FastExe && s.QrySelCF) sql += QStringLiteral(" LIMIT 0");
      reopenList(sql);
    }
    // Runs after a confirmed and a cancelled search alike, and the window leaves the open forms'
    // list before the dialog is destroyed.
    dialog->Form_Unload();
    core::formAperti().discard(QStringLiteral("Duecento"), dialog.get());
  });
}

}  // namespace crm
