/*
 * Lists an article's sub-assemblies breadth first and then costs the list backwards.
 * DistBaseCalcLiv0 appends the direct sub-assemblies of one bill; DistBaseCalcLiv calls it for
 * each entry of the latest level until a level adds none, asks the user, and hands the entries to
 * DistBaseCalc. An entry stands after the bill that brought it in, which is why the backward order
 * prices parts before the bills that use them. The two share the list, its count and the open log
 * file. Success or failure, the run ends in one closing part.
 */
#include "production/bomlevels.h"

#include <QProgressBar>

#include "core/session/logfile.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/format.h"
#include "core/windows/formaperti.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "production/billdates.h"
#include "production/bomcost.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

constexpr int kLogFile = 1;
// Sub-assemblies take entries 1 to 198, which keeps the highest index inside the 200 slots of
// BillLevels with the article at 0.
constexpr int kMostSubAssemblies = 198;

// An orderly end of the listing with false, its reason shown already.
struct ListFull {};

QString trimmedText(db::Recordset& rs, const char* field) {
  const QVariant v = rs.field(QLatin1String(field)).Value();
  return v.isNull() ? QString() : v.toString().trimmed();
}

// The article number and the code of an entry ("number-code").
qlonglong entryNumber(const QString& entry) { return entry.section(u'-', 0, 0).toLongLong(); }
// The cut is at the first dash only, so a code may hold dashes itself: 120-AB-7 gives the number
// 120 and the code AB-7.
QString entryCode(const QString& entry) { return entry.section(u'-', 1).trimmed(); }

QProgressBar* mainProgressBar() {
  QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
  return main ? main->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
}

}  // namespace

bool DistBaseCalcLiv0(const db::RecordsetPtr& rows, qlonglong bill, const QString& code,
                      BillLevels& list, int& count, const QDate& reference, bool dated, int fileNo,
                      const QString& indent) {
  try {
    // A new recordset for each bill: the argument `rows` only lends its connection and is not
    // moved.
    db::RecordsetPtr parts = db::Recordset::create();
    parts->Open(QStringLiteral("SELECT NUMERO1, CODICE, DATA1, DATA2 FROM tbDistt WHERE DIST = "
                               "'1' AND NUMERO = ?"),
                rows->ActiveConnection(), db::adOpenStatic, db::adLockReadOnly, {bill});
    for (; !parts->eof(); parts->MoveNext()) {
      db::Recordset& r = *parts;
      if (dated) {
        // One reference date for both ends of a row's validity.
        const QString from = trimmedText(r, "DATA1");
        // Both end dates still count as in force and an empty end is open. With a reference of 10
        // March, a row starting on 10 March passes and one ending on 9 March is skipped.
        if (!from.isEmpty() && billDate(from) > reference) continue;
        const QString until = trimmedText(r, "DATA2");
        if (!until.isEmpty() && billDate(until) < reference) continue;
      }
      ++count;
      // The count is raised first, so the 199th sub-assembly is refused before its slot is
      // written. A bill that contains itself ends here too, because each level keeps adding
      // entries.
      if (count > kMostSubAssemblies) {
        ui::Dialogs::msgBox(
            core::DizionMsg(9) + QStringLiteral(" (") + core::DizionMsg(1468) + QLatin1Char(')'),
            ui::vbInformation, QStringLiteral("Zumel"));
        return false;
      }
      const QString subCode = trimmedText(r, "CODICE");
      // NUMERO1 goes in front because the next level queries tbDistt with it as the bill's number.
      list[size_t(count)] =
          QString::number(r.field("NUMERO1").Value().toLongLong()) + QLatin1Char('-') + subCode;
      core::PrintLine(fileNo, indent + subCode);
    }
    return true;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. DistBaseCalcLiv0(") + code + QLatin1Char(')'));
    return false;
  }
}

bool DistBaseCalcLiv(QString& dateUntil, QString& dateFrom, int& priceOption,
                     QString& depositSuffix, QString& fieldList, int& scrapOption,
                     int& dimensionOption, double& total, db::RecordsetPtr& article,
                     db::RecordsetPtr& batches, db::Recordset& articleRecord,
                     db::RecordsetPtr& rows, db::RecordsetPtr& tasks, db::RecordsetPtr& work) {
  const core::Session& s = core::session();
  QString step = QStringLiteral("Starting process ...");
  bool result = false;
  bool logOpen = false;
  QProgressBar* progress = nullptr;
  db::RecordsetPtr header, clone;
  try {
    // 1. The list and the date test.
    BillLevels list;
    const bool dated = !dateUntil.trimmed().isEmpty() || !dateFrom.trimmed().isEmpty();
    // Either date switches the test on, but only dateFrom sets the reference: with dateUntil alone
    // the rows are tested at the login date.
    const QDate reference = billDate(dateFrom.trimmed().isEmpty() ? s.DataLogin : dateFrom);

    // 2. The bill's head and the run's own rows.
    const db::ConnectionPtr cn = articleRecord.ActiveConnection();
    header = db::Recordset::create();
    header->Open(QStringLiteral("SELECT * FROM tbDist WHERE NUMERO = ?"), cn, db::adOpenKeyset,
                 db::adLockOptimistic, {articleRecord.field("NUMERO").Value()});
    clone = db::Recordset::create();
    // The connection of the caller's `rows` is preferred when it is open, otherwise the article's
    // is used. The listing below reads through the same one.
    clone->Open(QStringLiteral("SELECT * FROM tbDistt WHERE NUMERO = ?"),
                rows && rows->isOpen() && rows->ActiveConnection() ? rows->ActiveConnection() : cn,
                db::adOpenKeyset, db::adLockOptimistic, {articleRecord.field("NUMERO").Value()});

    // 3. The process log.
    QString logStep;
    core::LogFile_Open(1, core::DizionMsg(1468), logStep, kLogFile);
    logOpen = core::FileIsOpen(kLogFile);
    const auto line = [&](const QString& text) {
      if (core::FileIsOpen(kLogFile)) core::PrintLine(kLogFile, text);
    };
    line(QStringLiteral("  ") + core::DizionMsg(335) + QStringLiteral(" ..."));
    line(QStringLiteral(" >") + trimmedText(articleRecord, "CODICE") + QLatin1Char(' ') +
         trimmedText(articleRecord, "DESCRIZION"));

    // 4. The article is entry 0.
    list[0] = QString::number(articleRecord.field("NUMERO").Value().toLongLong()) +
              QLatin1Char('-') + trimmedText(articleRecord, "CODICE");
    int n = 0;

    // 5. The sub-assemblies, level by level.
    step = QStringLiteral("Extracting BOMs ...");
    QString indent = QStringLiteral("  >");
    // These bound the level being expanded. Two sub-assemblies under the article make n 2, and the
    // next pass covers 1 to 2; if those add three, the one after covers 3 to 5. A pass that adds
    // none ends the loop.
    int first = 0, last = 0;
    while (true) {
      const int before = n;
      for (int i = first; i <= last; ++i) {
        // The callee has already shown its message, so the exception only carries control to the
        // closing part.
        if (!DistBaseCalcLiv0(clone, entryNumber(list[size_t(i)]), entryCode(list[size_t(i)]), list,
                              n, reference, dated, kLogFile, indent))
          throw ListFull{};
        ui::DoEvents();
      }
      if (n == before || n == int(list.size()) - 1) break;
      indent = QStringLiteral("  ") + indent;
      first = before + 1;
      last = n;
    }

    // 6. The list in the log.
    line(core::kCrLf + QStringLiteral("  ") + core::DizionMsg(876) + QStringLiteral(" arrayyLv()"));
    for (int i = 0; i <= n; ++i) line(QStringLiteral("  ") + entryCode(list[size_t(i)]));
    line(QString());

    // 7. The confirmation.
    if (n > 0 &&
        ui::Dialogs::msgBox(core::DizionMsg(461) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
                                core::DizionMsg(876) + QLatin1Char('(') + QString::number(n) +
                                QStringLiteral(")]"),
                            ui::vbYesNo | ui::vbQuestion, QStringLiteral("Zumel")) != ui::vbYes)
      throw ListFull{};

    // 8. The progress of the roll-ups.
    step = QStringLiteral("Processing BOMs ...");
    progress = mainProgressBar();
    if (progress) {
      progress->setMinimum(0);
      // The n steps against a maximum of n + 1 leave the bar just short of full until the closing
      // part sets it back to 0.
      progress->setMaximum(n + 1);
      progress->setValue(0);
    }
    line(QStringLiteral("  ") + core::DizionMsg(1478) + QStringLiteral(" (") +
         core::DizionMsg(158) + QLatin1Char(')'));

    // 9. The deepest first: from the last entry up to entry 1.
    for (int i = n; i >= 1; --i) {
      if (list[size_t(i)].isEmpty()) break;
      const QString code = entryCode(list[size_t(i)]);
      // Fresh start values for each pass, because the roll-up takes rowsOption and kept by
      // non-const reference and may change them.
      int rowsOption = -1, kept = 0;
      const qlonglong launch = 0;
      const int mode = 5;
      const double launchQuantity = 1;
      const long tolerance = 0;
      // The call re-opens header and clone on the bill it costs, which is why header gives that
      // bill's own price for the log line below.
      if (!DistBaseCalc(rowsOption, code, launch, kept, priceOption, dateUntil, dateFrom,
                        depositSuffix, mode, fieldList, launchQuantity, tolerance, scrapOption,
                        dimensionOption, total, article, batches, header, clone, tasks, work))
        throw ListFull{};
      line(QStringLiteral(" >") + code.leftJustified(15, u' ') + QLatin1Char(' ') +
           core::DizionMsg(1053) + QStringLiteral(": ") +
           core::Format(header->field("PREZZ_VEN1").Value(), QStringLiteral("#,###.#0")));
      if (progress) progress->setValue(progress->value() + 1);
      ui::DoEvents();
    }
    line(QString());
    step = QStringLiteral("End Process!");
    result = true;
  } catch (const ListFull&) {
    // A full list, a No and a failed roll-up all arrive here, so no further box is shown.
    result = false;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. DistBaseCalcLiv() ") + step);
    result = false;
  }
  // 10. The end, in every case.
  if (progress) progress->setValue(0);
  if (header && header->isOpen()) header->Close();
  if (clone && clone->isOpen()) clone->Close();
  // logOpen is set only after this run's own opening, so a run that fails earlier leaves the file
  // number alone even if something else holds it open.
  if (logOpen && core::FileIsOpen(kLogFile)) core::LogFile_Close(0, kLogFile);
  return result;
}

}  // namespace production
