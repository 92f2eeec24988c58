/*
 * Runs the row-search dialog and turns its condition into a change of the rows list. Both ways of
 * applying it share one WHERE text, the document key joined to the condition: filter mode re-opens
 * the list with it through QueryDB2, the other mode selects the matching SQZ keys and moves the
 * list's bookmark. The work sits in one runProcedure block and the cleanup in a second, so an
 * early return or a failure still unloads the dialog.
 */
#include "docdialogs/rowsearch.h"

#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

#include "core/data/query.h"
#include "core/text/procedure.h"
#include "pickers/frmSqlABC.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace docdialogs {

namespace db = platform::db;

namespace {

// The rows tables whose rows carry delivery dates to search on.
bool rowSearchHasDates(const QString& table) {
  // Only the prefix counts, so tbMovvOC and tbComm25 give true, while tbMovvRC and a year table
  // such as tbMovv25 give false.
  for (const char* prefix : {"tbMovvOC", "tbMovvOF", "tbMovvPR", "tbComm", "tbPrvv"})
    if (table.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

bool isSearchableRowsTable(const QString& rowsTable) {
  // The pattern is anchored at both ends because the name is pasted into SQL text: tbMovvOC and
  // tbComm25 pass, tbMovv2025 does not.
  static const QRegularExpression names(
      QStringLiteral("^(tbMovv(PR|OC|OF|RC|[0-9]{2})|tbComm[0-9]{2}|tbPrvv[0-9]{2})$"),
      QRegularExpression::CaseInsensitiveOption);
  return names.match(rowsTable).hasMatch();
}

bool SekkSqlABC(pickers::frmSqlABC* dialog, db::DataControl* rows, const QString& rowsTable,
                qlonglong number) {
  bool filtered = false;
  db::RecordsetPtr clone;
  core::runProcedure(QStringLiteral("Sect. SekkSqlABC()"), [&] {
    if (!dialog || !rows) throw std::invalid_argument("no search dialog or rows list");
    if (!isSearchableRowsTable(rowsTable))
      throw std::invalid_argument("not a rows table of the documents: " + rowsTable.toStdString());
    const QString marker = QStringLiteral("Ricerca");
    // The marker has to survive exec(): any other Tag afterwards means there is nothing to apply.
    dialog->setProperty("Tag", marker);
    if (rowSearchHasDates(rowsTable)) {
      dialog->MaskEdBox9->setEnabled(true);
      dialog->MaskEdBox10->setEnabled(true);
    }
    dialog->exec();
    if (dialog->property("Tag").toString() != marker) return;

    const bool filterMode = dialog->flagChecked();
    QString condition = dialog->apsql;
    // With neither option checked, NOFATT does not restrict the search.
    if (dialog->Option1->isChecked() || dialog->Option2->isChecked()) {
      if (!condition.isEmpty()) condition += QStringLiteral(" AND ");
      condition += dialog->Option1->isChecked() ? QStringLiteral("NOFATT = 0")
                                                : QStringLiteral("NOFATT = 1");
    }
    // Without a condition the key stands alone. Document 12 gives "NUMERO_DOC = 12", and with
    // Option1 checked "NUMERO_DOC = 12 AND NOFATT = 0".
    const QString connector = condition.isEmpty() ? QString() : QStringLiteral(" AND ");
    const QString key = QStringLiteral("NUMERO_DOC = ") + QString::number(number);

    if (filterMode) {
      // The list is re-opened on its own table; a failed re-read (reported by QueryDB2) leaves
      // the rows shown and their statement as they were.
      const db::RecordsetPtr before = rows->recordset();
      const QString source = rows->RecordSource();
      QString where = key + connector + condition;
      QString order = QStringLiteral("SQZ");
      core::QueryDB2(rows, rowsTable, where, order);
      // An unchanged recordset pointer is how a failed re-read is recognised, so `before` must be
      // taken ahead of the query.
      if (rows->recordset() == before) {
        rows->setRecordSource(source);
        return;
      }
      filtered = !condition.isEmpty();
    } else {
      const db::RecordsetPtr list = rows->recordset();
      if (!list || !list->isOpen()) return;
      // The condition is SQL (the delivery dates compare through ZDATE), which a recordset's
      // own filter cannot evaluate: the server names the matching rows, and the first of them
      // in the list's own order becomes the current row.
      auto matches = db::Recordset::create();
      matches->Open(QStringLiteral("SELECT SQZ FROM ") + rowsTable + QStringLiteral(" WHERE ") +
                        key + connector + condition,
                    list->ActiveConnection());
      QSet<qlonglong> keys;
      for (; !matches->eof(); matches->MoveNext())
        keys.insert(matches->field(QStringLiteral("SQZ")).Value().toLongLong());
      matches->Close();
      if (keys.isEmpty()) return;
      // The walk uses a clone so that the list's own current row stays put until a match is found;
      // with no match in the list it never moves.
      clone = list->Clone();
      for (clone->MoveFirst(); !clone->eof(); clone->MoveNext()) {
        if (!keys.contains(clone->field(QStringLiteral("SQZ")).Value().toLongLong())) continue;
        list->setBookmark(clone->Bookmark());
        break;
      }
    }
    platform::ui::DoEvents();
  });
  // `clone` is declared outside the first block so that it can be closed here however that block
  // ended.
  core::runProcedure(QStringLiteral("Sect. SekkSqlABC()"), [&] {
    if (dialog) dialog->Form_Unload();
    if (clone && clone->isOpen()) clone->Close();
  });
  return filtered;
}

}  // namespace docdialogs
