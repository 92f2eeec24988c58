// The import of a campaign's statistics (ImportStat): each line of the mailing service's file
// becomes one row of tbXXStatt through the stored layout of kind "U", linked to the contact of
// the current list that has its address, and the contacts' "Newsletter" flag follows the
// campaign: cleared for the whole list, set again for those who opened or clicked.
//
// The layout, the path and the file are checked before anything is written, so a wrong path
// leaves every flag as it was; the reset of the flags and the rows imported are one
// transaction, rolled back whole when a line fails.

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/ansilines.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/texthelpers.h"
#include "core/values/numbers.h"
#include "crm/frmCCArea.h"
#include "crm/frmCCAreaMnt.h"
#include "crm/layouts.h"
#include "crm/management.h"
#include "crm/values.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;
using core::kCrLf;

namespace {

bool statAsk(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
}

// The texts of a line's fields in layout order.
QStringList statFields(const AreaLayout& l, const QString& line) {
  QStringList out;
  qsizetype from = 0;
  const QString separator = l.separator.left(1);
  for (const AreaLayoutField& f : l.fields) {
    if (!l.delimited) {
      out << line.mid(qMax(f.start, 1) - 1, qMax(f.length, 0));
      continue;
    }
    if (from >= line.size()) {
      out << QString();
      continue;
    }
    const qsizetype next = separator.isEmpty() ? -1 : line.indexOf(separator, from);
    out << (next < 0 ? line.mid(from) : line.mid(from, next - from));
    from = next < 0 ? line.size() : next + 1;
  }
  return out;
}

// The contact of the list whose EMAIL, EMAIL1 or EMAIL2 is the address (the first column that
// finds one wins); Null when none.
QVariant statContact(const db::ConnectionPtr& cn, const QString& table, const QString& address) {
  for (const char* column : {"EMAIL", "EMAIL1", "EMAIL2"}) {
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT CODICE FROM ") + table + QStringLiteral(" WHERE ") +
                 db::sql::trimmedTextIs(QLatin1String(column)),
             cn, db::adOpenForwardOnly, db::adLockReadOnly, {address});
    if (!rs->eof()) return rs->field(QStringLiteral("CODICE")).Value();
  }
  return QVariant();
}

}  // namespace

void ImportStat(frmCCArea& area, frmCCAreaMnt& dialog) {
  const core::Session& s = core::session();
  const QString table = area.currentList();
  const QString named = kCrLf + kCrLf + QLatin1Char('[') + core::DizionMsg(1072).trimmed() +
                        QStringLiteral(": ") + area.tool(QStringLiteral("Tabella"))->toolTip() +
                        QStringLiteral(" '") + table + QStringLiteral("']");
  if (!statAsk(core::DizionMsg(541)) || !statAsk(core::DizionMsg(625) + named) ||
      !statAsk(core::DizionMsg(531) + named))
    return;
  ui::Hourglass wait;
  QString step = QStringLiteral("Opening db(s) ...");
  long imported = 0;
  try {
    const AreaLayout layout = readAreaLayout(QStringLiteral("U"), QStringLiteral("I"));
    QString path = dialog.Text1->text().trimmed();
    if (path.isEmpty()) path = layout.path;
    if (layout.fields.size() < 2 || path.isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(608), ui::vbExclamation);
      return;
    }
    // The file first: a wrong path must not cost the list its flags.
    const QString native = platform::fs::nativePath(path);
    if (native.isEmpty() || !QFileInfo(native).isFile()) {
      ui::Dialogs::msgBox(core::DizionMsg(581), ui::vbExclamation);
      return;
    }
    QStringList lines = core::readAnsiLines(native);
    if (dialog.Check5->isChecked() && !lines.isEmpty()) lines.removeFirst();

    const db::ConnectionPtr cn = area.DatF->recordset()->ActiveConnection();
    const QString campaign = dialog.MaskEdBox3->Text().trimmed();
    const int list = area.listNumber();
    db::TransactionScope tx(cn);
    auto rows = db::Recordset::create();
    rows->Open(QStringLiteral("SELECT * FROM tbXXStatt LIMIT 0"), cn);

    step = QStringLiteral("Reset flag '") + area.Check15->text() + QStringLiteral("' ...");
    core::writeLockedRows(cn, table, QStringLiteral("NEWSLETTER <> 0"), {}, [&] {
      cn->Execute(QStringLiteral("UPDATE ") + table +
                  QStringLiteral(" SET NEWSLETTER = 0 WHERE NEWSLETTER <> 0"));
    });

    step = QStringLiteral("Opening file Ascii ...");
    for (QString line : lines) {
      if (line.startsWith(QLatin1Char('#'))) continue;
      step = QStringLiteral("Processing loop ... (") + QString::number(imported + 1) +
             QLatin1Char(')');
      rows->AddNew();
      db::Recordset& r = *rows;
      // The stored form of apostrophes.
      core::VrfApici1(line, QStringLiteral("'"),
                      layout.apostropheToBlank ? QStringLiteral(" ") : QStringLiteral("’"));
      const QStringList texts = statFields(layout, line);
      bool dated = false;
      for (int i = 0; i < layout.fields.size(); ++i) {
        const AreaLayoutField& f = layout.fields.at(i);
        if (f.kind == QLatin1String("X")) continue;
        QString value = texts.at(i);
        core::VrfFormato(f.format, value);
        if (f.column.compare(QLatin1String("STATUS"), Qt::CaseInsensitive) == 0)
          value = value.left(20).trimmed().toUpper();
        if (f.column.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0) dated = true;
        if (f.text()) {
          if (!value.isEmpty()) r(f.column) = value;
          continue;
        }
        const QString word = value.trimmed().toUpper();
        if (word == QLatin1String("TRUE") || word == QLatin1String("FALSE")) {
          r(f.column) = word == QLatin1String("TRUE") ? 1 : 0;
          continue;
        }
        r(f.column) = core::FileNumber(value);
      }
      if (blankValue(r(QStringLiteral("STATNOM")).Value())) r(QStringLiteral("STATNOM")) = campaign;
      if (r(QStringLiteral("TIPOTAB")).Value().toInt() == 0) r(QStringLiteral("TIPOTAB")) = list;
      if (!dated) r(QStringLiteral("DATE")) = s.DataLogin;
      const QVariant address = r(QStringLiteral("EMAIL")).Value();
      const QVariant contact =
          blankValue(address) ? QVariant() : statContact(cn, table, address.toString().trimmed());
      if (contact.isNull())
        r(QStringLiteral("FLAG")) = 1;
      else
        r(QStringLiteral("CODNOM")) = contact;
      const bool active = r(QStringLiteral("CLICKED")).Value().toInt() != 0 ||
                          r(QStringLiteral("OPENS")).Value().toDouble() > 0 ||
                          r(QStringLiteral("CLICKS")).Value().toDouble() > 0;
      rows->Update();
      ++imported;
      if (!contact.isNull() && active) {
        auto c = db::Recordset::create();
        c->Open(QStringLiteral("SELECT CODICE, NEWSLETTER FROM ") + table +
                    QStringLiteral(" WHERE CODICE = ?"),
                cn, db::adOpenKeyset, db::adLockOptimistic, {contact});
        if (!c->eof() && c->field(QStringLiteral("NEWSLETTER")).Value().toInt() != 1) {
          c->field(QStringLiteral("NEWSLETTER")) = 1;
          c->Update();
        }
      }
    }
    rows->Close();
    tx.commit();

    step = QStringLiteral("End operations!");
    if (const db::RecordsetPtr shown = area.DatF->recordset()) shown->Requery();
    ui::Dialogs::msgBox(core::DizionMsg(43) + kCrLf + kCrLf + QLatin1Char('[') +
                            core::DizionMsg(1562) + QStringLiteral(": ") +
                            QString::number(imported) + QLatin1Char(']'),
                        ui::vbInformation);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ImportStat() - ") + step);
  }
}

}  // namespace crm
