// The data checks and repairs of the maintenance window: order dates and causals, orphan rows,
// accounting roundings and the check of a date column named by the user.
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSqlField>
#include <QSqlRecord>

#include "core/data/dbopen.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "docengine/attachmentfiles.h"
#include "docengine/documents.h"
#include "maintenance/frmSistmz.h"
#include "maintenance/steps.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "tickets/taskmanager.h"

namespace maintenance {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Decides how the six-digit dates are read: month before day for "US", day before month for any
// other country.
bool monthFirst() { return core::session().IsoPaese.trimmed().toUpper() == QLatin1String("US"); }

// Returns null when the catalog does not open, and each caller tests for that before using the
// connection. The folder is joined to the file name as it is, so it must already end with its
// separator.
db::Connection::Ptr openCompany(const QString& folder, const QString& file) {
  db::Connection::Ptr cn;
  db::Recordset::Ptr none;
  if (core::ApriDBAdo(nullptr, nullptr, folder + file, QString(), cn, none) != 0) return nullptr;
  return cn;
}

// Null, empty and only spaces all count as blank, because text columns may come back padded.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Whether the catalog `cn` works in declares `table` with every one of `columns`.
bool declares(const db::Connection::Ptr& cn, const QString& table, const QStringList& columns) {
  // The lookup goes to the schema definitions of the catalog's family and sends no query. An
  // unknown table counts as undeclared, so callers skip it instead of running a statement on it.
  const db::schema::TableDef* t =
      db::schema::find(table, db::schema::familyOf(cn->DefaultDatabase()));
  if (!t) return false;
  for (const QString& c : columns) {
    bool found = false;
    for (const db::schema::Column& col : t->columns)
      found = found || col.name.compare(c, Qt::CaseInsensitive) == 0;
    if (!found) return false;
  }
  return true;
}

// A statement of a step that fails is shown with its text, and the step goes on.
void runStatement(const db::Connection::Ptr& cn, const QString& section, const QString& sql) {
  core::runProcedure(section + QStringLiteral(" [") + sql + QLatin1Char(']'),
                     [&] { cn->Execute(sql); });
}

}  // namespace

// Returns true when the date is NOT acceptable. The text must be six digits, DDMMYY or, for "US",
// MMDDYY: "310124" is 31 January for most countries, but for "US" it asks for month 31 and is
// refused. Any other length, the empty text included, is refused too.
bool VerifDtOrd(bool show, const QString& date, const QString& context) {
  const QString t = date.trimmed();
  const bool us = monthFirst();
  const QString section = QStringLiteral("Sect. VerifDtOrd() [") + context + QLatin1Char(']');
  bool invalid = true;
  if (t.size() == 6) {
    bool okA = false, okB = false, okY = false;
    const int a = t.left(2).toInt(&okA);
    const int b = t.mid(2, 2).toInt(&okB);
    const int yy = t.mid(4, 2).toInt(&okY);
    const int day = us ? b : a;
    const int month = us ? a : b;
    // A part that is no number converts to 0, which is why the three flags are tested together
    // with the validity of the date.
    const QDate d(core::FullYear(yy), month, day);
    if (okA && okB && okY && d.isValid()) {
      // Catches mistyped years that still form a real date. A distance of exactly 20 years passes
      // and 21 is refused; since it is measured from today, the same text can change its result
      // over the years.
      const bool farOff = std::abs(d.year() - QDate::currentDate().year()) > 20;
      const bool commonYear = !QDate::isLeapYear(2000 + yy);
      invalid = farOff || month < 1 || month > 12 || (month == 2 && commonYear && day >= 29);
    }
  }
  if (invalid && show) ui::Dialogs::msgBox(section, ui::vbInformation);
  return invalid;
}

// ---- Orders ----------------------------------------------------------------------------------

void frmSistmz::VerifDat(const QString& path, bool runMin) {
  // Stays empty until the catalog is open and the first kind begins, so the closing progress()
  // call is skipped when nothing was started.
  QString context;
  core::runProcedure(QStringLiteral("Sect. VerifDat()"), [&] {
    const core::Session& s = core::session();
    ui::Hourglass busy;
    const db::Connection::Ptr cn = openCompany(path, QStringLiteral("MOVIMENT.mdf"));
    if (!cn) return;
    // The short run covers the two kinds of order and only the rows picked by the WHERE clause
    // below. The full run adds PR and RC, reads every joined row and also repairs the causals.
    QStringList kinds{QStringLiteral("OF"), QStringLiteral("OC")};
    if (!runMin) kinds << QStringLiteral("PR") << QStringLiteral("RC");
    for (const QString& k : kinds) {
      context = k + QStringLiteral("/Open");
      const QString head = db::sql::tableName(QStringLiteral("tbMov"), k);
      const QString rows = db::sql::tableName(QStringLiteral("tbMovv"), k);
      // The join returns one record per document row, so a header comes back as often as it has
      // rows, and a header without rows is not visited. The aliases X_DATACONS and XX_DATACONS
      // keep the header's delivery date apart from the row's.
      QString sql = QStringLiteral("SELECT ") + head + QStringLiteral(".NUMERO_DOC, ") + head +
                    QStringLiteral(".DATA AS DATA, ") + head +
                    QStringLiteral(
                        ".DATACONS AS X_DATACONS, CODICE_CAUS, DESC_CAUS, TIPO_CAUS, "
                        "CLFR_CAUS, CNT, ") +
                    rows + QStringLiteral(".DATACONS AS XX_DATACONS, ") + rows +
                    QStringLiteral(".SQZ AS X_SQZ FROM ") + rows + QStringLiteral(" INNER JOIN ") +
                    head + QStringLiteral(" ON ") + rows + QStringLiteral(".NUMERO_DOC = ") + head +
                    QStringLiteral(".NUMERO_DOC");
      if (runMin) {
        // Selects dates that are null, blank or not six characters long. A date such as "320124"
        // has the right length, so on its own it does not bring a row into the short run.
        QStringList any;
        const QStringList dateColumns{head + QStringLiteral(".DATA"),
                                      head + QStringLiteral(".DATACONS"),
                                      rows + QStringLiteral(".DATACONS")};
        for (const QString& c : dateColumns)
          any << c + QStringLiteral(" IS NULL")
              << QStringLiteral("RTRIM(") + c + QStringLiteral(") = ''")
              << QStringLiteral("LENGTH(RTRIM(") + c + QStringLiteral(")) <> 6");
        sql += QStringLiteral(" WHERE ") + any.join(QStringLiteral(" OR "));
      }
      auto rs = db::Recordset::create();
      rs->Open(sql, cn, db::adOpenStatic, db::adLockReadOnly);
      // A joined recordset is read-only: the header and the row are written by their keys. The
      // header's corrections stand for its later rows as well.
      QHash<qlonglong, QString> dates, deliveries;
      for (; !rs->eof(); rs->MoveNext()) {
        const qlonglong doc = rs->field(QStringLiteral("NUMERO_DOC")).toLongLong();
        context = k + QLatin1Char('/') + QString::number(doc);
        // A correction made on an earlier row of the same document wins over the recordset, which
        // still holds the old value. Without this, every further row would find the header bad
        // again.
        QString date = dates.value(doc, rs->field(QStringLiteral("DATA")).toString());
        QString delivery =
            deliveries.value(doc, rs->field(QStringLiteral("X_DATACONS")).toString());
        const QString rowDelivery = rs->field(QStringLiteral("XX_DATACONS")).toString();
        bool headBad = false;
        // The document date is settled first because a bad delivery date is replaced by a copy of
        // it. With DATA "320124" and an empty DATACONS, both become the login date.
        if (blank(date) || VerifDtOrd(false, date, context)) {
          date = s.DataLogin;
          headBad = true;
        }
        if (blank(delivery) || delivery.trimmed().size() != 6) {
          delivery = date;
          headBad = true;
        }
        // The leading space needs its own test: " 010124" trims to six characters and VerifDtOrd
        // trims as well, so the other conditions would let it pass.
        const bool rowBad = blank(rowDelivery) || rowDelivery.trimmed().size() != 6 ||
                            rowDelivery.startsWith(QLatin1Char(' ')) ||
                            VerifDtOrd(false, rowDelivery, context);
        QStringList sets;
        QVariantList params;
        // Both dates are written and remembered even if only one was wrong, so the two maps hold
        // the same documents.
        if (headBad) {
          sets << QStringLiteral("DATA = ?") << QStringLiteral("DATACONS = ?");
          params << date << delivery;
          dates.insert(doc, date);
          deliveries.insert(doc, delivery);
        }
        if (!runMin) {
          context += QStringLiteral(" (Causal)");
          const QVariant causal = rs->field(QStringLiteral("CODICE_CAUS")).Value();
          const bool orders = k == QLatin1String("OF") || k == QLatin1String("OC");
          // An order whose causal is null or 0 gets a complete default set: code 9 and side "F"
          // for OF, code 25 and side "C" for OC, both of type "X". The placeholders are
          // positional, so the values must be added in the same order as the assignments.
          if (orders && (causal.isNull() || causal.toLongLong() == 0)) {
            const bool supplier = k == QLatin1String("OF");
            sets << QStringLiteral("CODICE_CAUS = ?") << QStringLiteral("DESC_CAUS = ?")
                 << QStringLiteral("CLFR_CAUS = ?") << QStringLiteral("TIPO_CAUS = ?")
                 << QStringLiteral("CNT = ?");
            params << (supplier ? 9 : 25) << core::DizionMsg(supplier ? 1018 : 1019).toUpper()
                   << (supplier ? QStringLiteral("F") : QStringLiteral("C")) << QStringLiteral("X")
                   << 1;
          } else if (!orders && blank(rs->field(QStringLiteral("TIPO_CAUS")).Value())) {
            // PR and RC documents are judged by their type rather than by the causal code, and a
            // blank one becomes "P" with an empty side.
            sets << QStringLiteral("TIPO_CAUS = ?") << QStringLiteral("CLFR_CAUS = ?");
            params << QStringLiteral("P") << QString();
          }
        }
        if (sets.isEmpty() && !rowBad) continue;
        // Header and row are written in one transaction per record, so the commit must stay after
        // both updates. Records with nothing to correct have already been passed over and open
        // none.
        db::TransactionScope tx(cn);
        if (!sets.isEmpty()) {
          // The document number goes in last because its placeholder, in the WHERE clause, follows
          // all those of the SET list.
          params << doc;
          cn->Execute(QStringLiteral("UPDATE ") + head + QStringLiteral(" SET ") +
                          sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                      params);
        }
        // The row takes the header's delivery date as it stands after the corrections above, and
        // is found by its own SQZ, so the other rows of the document are untouched.
        if (rowBad)
          cn->Execute(
              QStringLiteral("UPDATE ") + rows + QStringLiteral(" SET DATACONS = ? WHERE SQZ = ?"),
              {delivery, rs->field(QStringLiteral("X_SQZ")).toLongLong()});
        tx.commit();
      }
      rs->Close();
    }
  });
  if (!context.isEmpty()) progress(QString());
}

// ---- Orphans ---------------------------------------------------------------------------------

void frmSistmz::VerifOrfani() {
  // Deletes rows whose parent no longer exists, one catalog after the other. A name typed in Text1
  // limits the run to that catalog; a name that matches none of them leaves everything as it is.
  const QString section = QStringLiteral("VerifOrfani()");
  core::runProcedure(QStringLiteral("Sect. VerifOrfani()"), [&] {
    const core::Session& s = core::session();
    ui::Hourglass busy;
    LabelSez->setVisible(true);
    QString chosen;
    const QString typed = Text1->text().trimmed().toUpper();
    // The extension is optional: without ".MDF" indexOf() gives -1, and left(-1) returns the whole
    // text. "articoli.mdf" and "articoli" both end up as ARTICOLI.
    if (!typed.isEmpty()) chosen = typed.left(typed.indexOf(QStringLiteral(".MDF")));
    const auto wanted = [&](const char* name) {
      return chosen.isEmpty() || chosen == QLatin1String(name);
    };
    // Rows of `child` whose `key` names no row of `parent`.
    const auto orphans = [&](const db::Connection::Ptr& cn, const QString& file,
                             const QString& child, const QString& key, const QString& parent,
                             const QString& parentKey, const QString& extra = QString(),
                             const QString& shown = QString()) {
      // Both tables must be declared with their key columns, so a table that this catalog does not
      // have is skipped without an error message.
      if (!declares(cn, child, {key}) || !declares(cn, parent, {parentKey})) return;
      progress(QLatin1Char('[') + s.PathDitta + file + QStringLiteral(" - ") +
               (shown.isEmpty() ? child : shown) + QLatin1Char(']'));
      // Lets the window show the table's name before the deletion, which runs on this same thread.
      ui::DoEvents();
      // A null key equals nothing, so such a row is deleted as an orphan, and an empty parent
      // table makes all the child rows orphans. The extra text is placed after the closing bracket
      // and has to begin with " AND".
      runStatement(cn, section,
                   QStringLiteral("DELETE FROM ") + child +
                       QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ") + parent +
                       QStringLiteral(" WHERE ") + parent + QLatin1Char('.') + parentKey +
                       QStringLiteral(" = ") + child + QLatin1Char('.') + key + QLatin1Char(')') +
                       extra);
    };
    if (wanted("ARTICOLI")) {
      const QString file = QStringLiteral("ARTICOLI.mdf");
      if (const auto cn = openCompany(s.PathDitta, file)) {
        const QString art = QStringLiteral("tbArticoli");
        const QString n = QStringLiteral("NUMERO");
        for (const char* t : {"tbCodAlt", "tbCodici"})
          orphans(cn, file, QString::fromLatin1(t), n, art, n);
        // tbDocc holds the documents of more than one kind of parent, told apart by TIPOSQL.
        // Without the extra condition, this pass would also delete the rows of type 'F', whose
        // numbers belong to tbArtForn.
        orphans(cn, file, QStringLiteral("tbDocc"), QStringLiteral("NUMERO_DOC"), art, n,
                QStringLiteral(" AND tbDocc.TIPOSQL = 'A'"));
        // tbArtForn has to be cleaned before the 'F' documents are checked against it, so that the
        // documents of a row deleted here go in the same run.
        for (const char* t : {"tbArtForn", "tbLingArt", "tbListP", "tbVarianti", "tbImpProd"})
          orphans(cn, file, QString::fromLatin1(t), n, art, n);
        orphans(cn, file, QStringLiteral("tbDocc"), QStringLiteral("NUMERO_DOC"),
                QStringLiteral("tbArtForn"), n, QStringLiteral(" AND tbDocc.TIPOSQL = 'F'"),
                QStringLiteral("tbDocc/F"));
        // The attachment files a deletion ended before removing (its list of files to remove).
        docengine::removeNotedFiles(cn, cn->DefaultDatabase());
        // The list starts with the empty suffix. The first record read and the code "1" add
        // nothing to it, and repeated codes are dropped: 1, 2, 2, 3 give the suffixes "", "2" and
        // "3".
        QSqlQuery d = cn->exec(QStringLiteral("SELECT CODICE FROM tbDepositi"));
        QStringList suffixes{QString()};
        bool first = true;
        while (d.next()) {
          const QString code = d.value(0).toString().trimmed();
          if (!first && code != QLatin1String("1") && !suffixes.contains(code)) suffixes << code;
          first = false;
        }
        for (const QString& suffix : suffixes) {
          // A warehouse code whose tables are not declared does no harm here, because orphans()
          // passes over it.
          orphans(cn, file, docengine::stockTable(suffix), n, art, n, QString(),
                  QStringLiteral("Warehouse(s)"));
          orphans(cn, file, docengine::parcelTable(suffix), n, art, n, QString(),
                  QStringLiteral("Warehouse(s)"));
        }
      }
    }
    if (wanted("CLIENTI")) {
      const QString file = QStringLiteral("CLIENTI.mdf");
      if (const auto cn = openCompany(s.PathDitta, file)) {
        const QString c = QStringLiteral("CODICE");
        for (const char* t : {"tbSediC", "tbEmailC"})
          orphans(cn, file, QString::fromLatin1(t), c, QStringLiteral("tbClienti"), c);
        for (const char* t : {"tbSediF", "tbEmailF"})
          orphans(cn, file, QString::fromLatin1(t), c, QStringLiteral("tbFornitori"), c);
        docengine::removeNotedFiles(cn, cn->DefaultDatabase());
        // The last sale prices of customers that are gone, across the two catalogs.
        QString articles = QStringLiteral("ARTICOLI");
        QString customers = QStringLiteral("CLIENTI");
        // The statement below runs on the articles connection and reaches tbClienti in the other
        // catalog, so the customers' catalog name has to be worked out before it is put in front
        // of the table.
        core::ElabNomeDB(articles, s.PathDitta);
        core::ElabNomeDB(customers, s.PathDitta);
        if (const auto a = openCompany(s.PathDitta, QStringLiteral("ARTICOLI.mdf"))) {
          progress(QLatin1Char('[') + s.PathDitta + file + QStringLiteral(" - tbUltVend]"));
          // Built by hand instead of through orphans(), whose check looks for both tables in a
          // single catalog.
          runStatement(a, section,
                       QStringLiteral("DELETE FROM tbUltVend WHERE NOT EXISTS (SELECT 1 FROM ") +
                           customers + QStringLiteral(".tbClienti WHERE ") + customers +
                           QStringLiteral(".tbClienti.CODICE = tbUltVend.CODICE_CF)"));
        }
      }
    }
    if (wanted("MOVIMENT")) {
      const QString file = QStringLiteral("MOVIMENT.mdf");
      if (const auto cn = openCompany(s.PathDitta, file)) {
        const QString key = QStringLiteral("NUMERO_DOC");
        // Only the movement tables with the session's AnnoSuff are cleaned; those with another
        // suffix are left alone.
        orphans(cn, file, docengine::movementRowTable(s.AnnoSuff), key,
                docengine::movementTable(s.AnnoSuff), key);
        for (const char* k : {"OC", "OF", "PR", "RC"})
          orphans(cn, file, db::sql::tableName(QStringLiteral("tbMovv"), QString::fromLatin1(k)),
                  key, db::sql::tableName(QStringLiteral("tbMov"), QString::fromLatin1(k)), key);
        docengine::removeNotedFiles(cn, cn->DefaultDatabase());
      }
    }
    if (wanted("DITTE")) {
      // Every task of the monitor panels goes; a task another workstation's panel holds stays.
      if (const auto cn = openCompany(s.PathAltro, QStringLiteral("DITTE.mdf"))) {
        progress(QLatin1Char('[') + s.PathAltro + QStringLiteral("DITTE.mdf - tbTasks]"));
        tickets::purgeTasks(cn, QString(), {}, true);
      }
    }
  });
  // These two lines stand outside the procedure, so the early end of a step does not skip them.
  // Clearing Text1 also means that the next run covers all the catalogs unless a name is typed
  // again.
  progress(QString());
  Text1->clear();
}

// ---- Accounting ------------------------------------------------------------------------------

void frmSistmz::VerifManCont() {
  // Rounds the stored accounting amounts to the session's number of decimals, directly in the
  // database. Running it twice changes nothing more, as long as NumDec stays the same.
  core::runProcedure(QStringLiteral("Sect. VerifManCont()"), [&] {
    const core::Session& s = core::session();
    ui::Hourglass busy;
    const auto cn = openCompany(s.PathDitta, QStringLiteral("CONTABPN.mdf"));
    if (!cn) return;
    const QString n = QString::number(s.NumDec);
    const bool pg = cn->backend() == db::Backend::PostgreSQL;
    // PostgreSQL accepts a number of decimals in ROUND only for numeric values, hence the cast.
    // With two decimals, DARE becomes "DARE = ROUND(CAST(DARE AS numeric), 2)" there and "DARE =
    // ROUND(DARE, 2)" elsewhere.
    const auto round = [&](const char* column) -> QString {
      const QString c = QString::fromLatin1(column);
      return c + QStringLiteral(" = ROUND(") +
             (pg ? QStringLiteral("CAST(") + c + QStringLiteral(" AS numeric)") : c) +
             QStringLiteral(", ") + n + QLatin1Char(')');
    };
    // These are base names; the session's suffix is added in the loop. A column added here must
    // exist in its table, or the whole table is skipped by the check below.
    const std::pair<const char*, std::vector<const char*>> tables[] = {
        {"tbPNota", {"DARE", "AVERE", "TOTIND", "TOTIVA"}},
        {"tbPNotaa", {"IMPORTO", "IMPORTO1"}},
        {"tbRegIva", {"IMPONIBILE", "IVA"}}};
    for (const auto& [base, columns] : tables) {
      const QString table = db::sql::tableName(QString::fromLatin1(base), s.AnnoSuff);
      QStringList cols, sets;
      for (const char* c : columns) {
        cols << QString::fromLatin1(c);
        sets << round(c);
      }
      if (!declares(cn, table, cols)) continue;
      // There is no WHERE clause, so all the rows of the table are updated by one statement. If it
      // fails, the error is shown and the next table follows.
      runStatement(cn, QStringLiteral("VerifManCont()"),
                   QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                       sets.join(QStringLiteral(", ")));
    }
  });
}

// ---- A date column ---------------------------------------------------------------------------

void frmSistmz::VerifCampoData() {
  // Checks one date column and repairs nothing. Text1 holds catalog, table and column separated by
  // hyphens: "MOVIMENT.mdf-tbMov-DATA" is cut at positions 12 and 18 into its three names.
  core::runProcedure(QStringLiteral("Sect. VerifCampoData()"), [&] {
    const QString text = Text1->text().trimmed();
    const int first = text.indexOf(QLatin1Char('-'));
    // A missing hyphen leaves -1 here and empty names below, which end in the same message as an
    // unknown table.
    const int second = first < 0 ? -1 : text.indexOf(QLatin1Char('-'), first + 1);
    const QString file = first < 0 ? QString() : text.left(first).trimmed();
    const QString table =
        second < 0 ? QString() : text.mid(first + 1, second - first - 1).trimmed();
    const QString field = second < 0 ? QString() : text.mid(second + 1).trimmed();
    // The key is used to name the faulty record in the message. Tables whose name begins with
    // tbPNota are identified by NUMREG, the others by NUMERO_DOC, and a table without its key
    // column is refused further down.
    const QString key = table.startsWith(QLatin1String("tbPNota"), Qt::CaseInsensitive)
                            ? QStringLiteral("NUMREG")
                            : QStringLiteral("NUMERO_DOC");
    // Only a catalog of the installation, one of its tables and two of that table's columns
    // reach the statement.
    db::Connection::Ptr cn;
    const NamedCatalog c =
        file.toUpper().endsWith(QLatin1String("MDF")) ? namedCatalog(file) : NamedCatalog{};
    bool known = c.valid && db::sql::isIdentifier(table) && db::sql::isIdentifier(field);
    QString realTable;
    // Each check runs only if the previous ones succeeded: the form of the names first, then the
    // opening of the catalog, then the table and last its columns.
    if (known) {
      cn = openCompany(c.folder, c.base + QStringLiteral(".mdf"));
      known = cn != nullptr;
    }
    if (known) {
      // Keeps the spelling found in the catalog, so the statements below use that name rather than
      // the one typed.
      for (const QString& t : core::tablesOfCatalog(cn))
        if (t.compare(table, Qt::CaseInsensitive) == 0) realTable = t;
      known = !realTable.isEmpty();
    }
    if (known) {
      // The condition 1 = 0 returns no rows, but the result still describes the columns of the
      // table, and that is all this check needs.
      const QSqlRecord r =
          cn->exec(QStringLiteral("SELECT * FROM ") + realTable + QStringLiteral(" WHERE 1 = 0"))
              .record();
      known = r.indexOf(field) >= 0 && r.indexOf(key) >= 0;
    }
    if (!known) {
      ui::Dialogs::msgBox(core::DizionMsg(99), ui::vbInformation);
      return;
    }
    ui::Hourglass busy;
    auto rs = db::Recordset::create();
    // The loop reads the two columns by position, so the key must stay first and the date second.
    rs->Open(QStringLiteral("SELECT ") + key + QStringLiteral(", ") + field +
                 QStringLiteral(" FROM ") + realTable,
             cn, db::adOpenStatic, db::adLockReadOnly);
    for (; !rs->eof(); rs->MoveNext()) {
      const QString value = rs->field(1).toString();
      // An empty date is accepted here, whereas VerifDat replaces it.
      if (value.trimmed().isEmpty()) continue;
      // With show set to true, VerifDtOrd displays the record's key itself. The loop ends at the
      // first bad date, so one run reports at most one record and the next must follow its
      // correction.
      if (VerifDtOrd(true, value, QStringLiteral("Ref.") + rs->field(0).toString())) break;
    }
    rs->Close();
  });
}

}  // namespace maintenance
