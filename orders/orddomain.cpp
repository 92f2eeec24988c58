// The document commands of the order window's main toolbar that reach beyond this
// installation: "Copia Dominio" copies the listed quotations, header and rows, into the
// quotations of another network domain's first company (that installation's MOVIMENT,
// reached through its drive letter and its own settings file), as one write there;
// "ImpExpDoc" and "ImpExpDoc1" hand the current supplier order to the import and export
// area through its openers.

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "orders/frmPrdPO.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace orders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The main window's progress bar, when there is one.
QProgressBar* mainProgress() {
  QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
  return main ? main->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
}

// The native folder of a drive letter, made comparable (empty when the letter is not mapped).
QString driveFolder(QChar letter) {
  const QString root = platform::fs::driveRoot(letter);
  if (root.isEmpty()) return QString();
  const QString canonical = QFileInfo(root).canonicalFilePath();
  return QDir::cleanPath(canonical.isEmpty() ? root : canonical);
}

// True when the domain's drive is this installation's own data drive: the same letter, or
// another letter of the drive map over the same folder.
bool isOwnDrive(QChar letter) {
  const QString own = core::session().UnitaRete.trimmed().left(1).toUpper();
  if (own.isEmpty()) return false;
  if (letter.toUpper() == own.at(0)) return true;
  const QString there = driveFolder(letter);
  return !there.isEmpty() && there == driveFolder(own.at(0));
}

bool sameValue(const QVariant& a, const QVariant& b, bool number) {
  if (number) return a.toDouble() == b.toDouble();
  return a.toString().trimmed() == b.toString().trimmed();
}

}  // namespace

void frmPrdPO::CopiaDominio() {
  const db::RecordsetPtr list = DatMov->recordset();
  if (!list || !list->isOpen() || list->RecordCount() <= 0) {
    core::ListCard::showMessage(5);
    return;
  }
  bool ok = false;
  const QString domain =
      ui::Dialogs::inputBox(core::DizionMsg(79), QStringLiteral("Zumel"), QString(), &ok).trimmed();
  if (!ok || domain.isEmpty()) return;
  core::runProcedure(QStringLiteral("Sect. CopiaDominio()"), [&] {
    const core::Session& s = core::session();
    QString drive;
    {
      db::ConnectionPtr anni;
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ANNI.mdf"), QString(),
                          anni, none) != 0)
        return;
      QSqlQuery q = anni->exec(
          QStringLiteral("SELECT RETE FROM tbDominio WHERE NOMINATIVO = ? LIMIT 1"), {domain});
      if (q.next()) drive = q.value(0).toString().trimmed();
    }
    if (drive.isEmpty()) {
      core::ListCard::showMessage(80);
      return;
    }
    const QChar letter = drive.at(0).toUpper();
    if (isOwnDrive(letter)) {
      core::ListCard::showMessage(81);
      return;
    }
    // That installation's first company, opened with its own settings (server and login).
    const QString folder = QString(letter) + QStringLiteral(":\\VadizA\\Ditte\\Ditta001\\");
    db::ConnectionPtr target;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr,
                        QStringLiteral("SLTRMT") + folder + QStringLiteral("MOVIMENT.mdf"),
                        QString(), target, none) != 0) {
      ui::Dialogs::msgBox(
          core::DizionMsg(82) + QStringLiteral(" (") + folder + QStringLiteral(")!"),
          ui::vbOKOnly | ui::vbExclamation, ui::Dialogs::programTitle());
      return;
    }
    const QString head = QStringLiteral("tbMov") + SpcTB;
    const QString rowsTable = QStringLiteral("tbMovv") + SpcTB;
    db::schema::ensureTable(*target, head);
    db::schema::ensureTable(*target, rowsTable);

    // The list's documents by its own statement, on a recordset of their own.
    auto listed = db::Recordset::create();
    listed->Open(DatMov->RecordSource(), DatMov->ConnectionString(), db::adOpenKeyset,
                 db::adLockReadOnly);
    if (listed->eof()) {
      core::ListCard::showMessage(5);
      return;
    }
    QList<qlonglong> keys;
    for (listed->MoveFirst(); !listed->eof(); listed->MoveNext())
      keys << listed->field("NUMERO_DOC").Value().toLongLong();
    listed->Close();
    list->MoveFirst();

    auto source = db::Connection::create();
    source->Open(DatMov->ConnectionString());
    auto readHeader = [&](qlonglong key) {
      auto rs = db::Recordset::create();
      rs->Open(QStringLiteral("SELECT * FROM ") + head + QStringLiteral(" WHERE NUMERO_DOC = ?"),
               source, db::adOpenKeyset, db::adLockReadOnly, {key});
      return rs;
    };

    // The same list copied before: the target's newest document is the one a copy of this
    // list writes last, the last listed (whichever way the list is ordered).
    {
      const db::RecordsetPtr first = readHeader(keys.last());
      QSqlQuery newest = target->exec(QStringLiteral("SELECT CODICE_CF, DATA, TOTXXX FROM ") +
                                      head + QStringLiteral(" ORDER BY NUMERO_DOC DESC LIMIT 1"));
      if (!first->eof() && newest.next() &&
          sameValue(newest.value(0), first->field("CODICE_CF").Value(), true) &&
          sameValue(newest.value(1), first->field("DATA").Value(), false) &&
          sameValue(newest.value(2), first->field("TOTXXX").Value(), true)) {
        newest.finish();
        if (ui::Dialogs::msgBox(core::DizionMsg(83), ui::vbYesNo | ui::vbQuestion,
                                ui::Dialogs::programTitle()) != ui::vbYes)
          return;
      }
    }

    QProgressBar* bar = mainProgress();
    struct ProgressReset {
      QProgressBar* bar;
      ~ProgressReset() {
        if (bar) bar->setValue(0);
      }
    } reset{bar};
    if (bar) {
      bar->setRange(0, static_cast<int>(keys.size()));
      bar->setValue(0);
    }

    // Every document with its rows, or none of them.
    int copied = 0;
    {
      db::TransactionScope tx(target);
      auto heads = db::Recordset::create();
      heads->Open(QStringLiteral("SELECT * FROM ") + head + QStringLiteral(" WHERE 1 = 0"), target,
                  db::adOpenKeyset, db::adLockOptimistic);
      auto rows = db::Recordset::create();
      rows->Open(QStringLiteral("SELECT * FROM ") + rowsTable + QStringLiteral(" WHERE 1 = 0"),
                 target, db::adOpenKeyset, db::adLockOptimistic);
      for (const qlonglong key : keys) {
        if (bar) bar->setValue(bar->value() + 1);
        const db::RecordsetPtr from = readHeader(key);
        if (from->eof()) continue;  // deleted meanwhile by another workstation
        if (core::CopiaRecord(2, heads, from, QStringLiteral("NUMERO_DOC"), 0) != 0) return;
        const double newKey = heads->field("NUMERO_DOC").Value().toDouble();
        auto fromRows = db::Recordset::create();
        fromRows->Open(QStringLiteral("SELECT * FROM ") + rowsTable +
                           QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                       source, db::adOpenKeyset, db::adLockReadOnly, {key});
        for (; !fromRows->eof(); fromRows->MoveNext())
          if (core::CopiaRecord(2, rows, fromRows, QStringLiteral("NUMERO_DOC"), newKey) != 0)
            return;
        ++copied;
      }
      tx.commit();
    }
    ui::Dialogs::msgBox(core::DizionMsg(43) + QStringLiteral(" (N°") + QString::number(copied) +
                            QStringLiteral(")"),
                        ui::vbOKOnly | ui::vbInformation, ui::Dialogs::programTitle());
  });
}

void frmPrdPO::ImpExpDoc1() {
  if (!hasDocument()) {
    core::ListCard::showMessage(5);
    return;
  }
  if (ui::Dialogs::msgBox(core::DizionMsg(541), ui::vbYesNo | ui::vbQuestion,
                          ui::Dialogs::programTitle()) != ui::vbYes)
    return;
  core::runProcedure(QStringLiteral("Sect. ImpExpDoc1()"), [&] {
    // The document import and export window exists once.
    if (core::formAperti().contains(QStringLiteral("Quattromilu"))) {
      core::ListCard::showMessage(735);
      return;
    }
    const QVariant number = DatMov->recordset()->field("NUMERO").Value();
    QVariantList args{
        0, 11, number.isNull() ? QString() : number.toString().trimmed(),
        QVariant::fromValue<QObject*>(core::formAperti().find(QStringLiteral("Zero")))};
    core::openWindow(QStringLiteral("ApriImpExpDoc"), args);
  });
}

}  // namespace orders
