/*
 * Turns the cells a print job stored in tbStamp into a text listing and shows it through the
 * report runner. StampVid0 clears the current user's rows and, in mode 0, first opens the database
 * with an empty recordset for adding cells. StampVidLines reads the stored cells by page, row and
 * column and composes full-width lines in tbStamp1, where the growing SSMA_timestamp keeps their
 * order. StampVid passes those lines to StampRpt. The cells must be stored before the layout
 * starts, and a new layout replaces the lines of the user's previous one at that workstation.
 */
#include "print/stampvid.h"

#include <QSqlQuery>
#include <exception>
#include <optional>
#include <vector>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "print/schemadefs.h"
#include "print/stamprpt.h"

namespace print {

namespace schema = platform::db::schema;
namespace db = platform::db;

namespace {

schema::Column stampColumn(const QString& name, schema::ColType type, int size = 0) {
  return schema::Column{name, type, size, QString(), false};
}

// The per-user columns of a field row: user, workstation, page, row, column and text.
QList<schema::Column> fieldRowColumns() {
  return {stampColumn(QStringLiteral("SQZ"), schema::ColType::Identity),
          stampColumn(QStringLiteral("NUMEROUT"), schema::ColType::Integer),
          stampColumn(QStringLiteral("POSTAZIONE"), schema::ColType::Text, 64),
          stampColumn(QStringLiteral("PAGINA"), schema::ColType::Integer),
          stampColumn(QStringLiteral("RIGA"), schema::ColType::Integer),
          stampColumn(QStringLiteral("COLONNA"), schema::ColType::Integer),
          stampColumn(QStringLiteral("DATI"), schema::ColType::Text)};
}

schema::TableDef stampTable(const QString& name, const QList<schema::Column>& cols,
                            const QString& key) {
  schema::TableDef t = printTable(QStringLiteral("DITTE"), name, cols, QStringList{key});
  // The deletes and reads here filter by these two columns, hence the index on them; for tbStamp
  // its name is ixtbStampUser.
  t.indexes = {schema::Index{QStringLiteral("ix") + name + QStringLiteral("User"),
                             {QStringLiteral("NUMEROUT"), QStringLiteral("POSTAZIONE")},
                             false}};
  return t;
}

// The tables whose rows StampVid0 deletes: names of statements come from this list only.
const QStringList& stampTableNames() {
  static const QStringList names{"tbStamp", "tbStamp1", "tbStampDist"};
  return names;
}

// The values follow the order of the placeholders in "NUMEROUT = ? AND POSTAZIONE = ?"; a
// statement that uses them must keep that order.
QVariantList ownRows() {
  const core::Session& s = core::session();
  return {s.NumUtente, s.NomeHost};
}

struct FieldRow {
  int page;
  int row;
  int column;
  QString text;
};

// Overlays `text` on the line without changing its length: at column 195 a text of 10 characters
// is cut to 5. A column outside 0 to 199 is ignored, and an empty text changes nothing.
void putAt(QString& line, int column, const QString& text) {
  if (column < 0 || column >= kListingWidth) return;
  const QString cut = text.left(kListingWidth - column);
  line.replace(column, cut.size(), cut);
}

}  // namespace

QList<schema::TableDef> stampTables() {
  QList<schema::TableDef> out;
  out << stampTable(QStringLiteral("tbStamp"), fieldRowColumns(), QStringLiteral("SQZ"));
  // SSMA_timestamp is a sequence that grows with every insert: the lines' order.
  out << stampTable(QStringLiteral("tbStamp1"),
                    {stampColumn(QStringLiteral("SSMA_timestamp"), schema::ColType::Identity),
                     stampColumn(QStringLiteral("NUMEROUT"), schema::ColType::Integer),
                     stampColumn(QStringLiteral("POSTAZIONE"), schema::ColType::Text, 64),
                     stampColumn(QStringLiteral("DATI"), schema::ColType::Text, kListingWidth)},
                    QStringLiteral("SSMA_timestamp"));
  out << stampTable(QStringLiteral("tbStampDist"), fieldRowColumns(), QStringLiteral("SQZ"));
  return out;
}

int StampVid0(int mode, db::ConnectionPtr& connection, db::RecordsetPtr& recordset,
              const QString& table, int& counter) {
  try {
    // The name is joined into the SQL text, where a placeholder cannot stand, so it must be in the
    // list. The exception is caught below and ends in the error box and 0.
    if (!stampTableNames().contains(table))
      throw std::invalid_argument("not a text print table: " + table.toStdString());
    if (mode == 0) {
      // The field columns of tbStamp; the lines of tbStamp1 have no page, row or column. The
      // key comes along so that the recordset can add rows.
      const QString columns =
          table == QLatin1String("tbStampDist") ? QStringLiteral("*")
          : table == QLatin1String("tbStamp1")
              ? QStringLiteral("SSMA_timestamp, NUMEROUT, POSTAZIONE, DATI")
              : QStringLiteral("SQZ, NUMEROUT, POSTAZIONE, PAGINA, RIGA, COLONNA, DATI");
      if (core::ApriDBAdo(nullptr, nullptr, core::session().PathAltro + QStringLiteral("DITTE.mdf"),
                          QStringLiteral("SELECT ") % columns % QStringLiteral(" FROM ") % table %
                              QStringLiteral(" WHERE 1 = 0"),
                          connection, recordset) != 0)
        return 0;
      // Counted only after a successful open, so a failed one leaves the caller's count as it was.
      ++counter;
    }
    // The print rows of this user at this workstation, which no lock procedure locks.
    connection->Execute(QStringLiteral("DELETE FROM ") % table %
                            QStringLiteral(" WHERE NUMEROUT = ? AND POSTAZIONE = ?"),
                        ownRows());
    // The deletion went through the connection, not the recordset, which must be read again to
    // reflect it.
    if (recordset && recordset->isOpen()) recordset->Requery();
    return -1;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. StampVid0()"));
    return 0;
  }
}

db::RecordsetPtr StampVidLines(const db::ConnectionPtr& connection, const db::RecordsetPtr& table,
                               int firstPage, int landscape) {
  QString step = QStringLiteral("Sect.1 StampVid()");
  const platform::ui::Hourglass hourglass;
  try {
    // `table` only tells whether there is something to print; the cells are read from tbStamp
    // below. With no rows the function leaves before StampVid0, so the lines of an earlier listing
    // stay in tbStamp1.
    if (!table || table->RecordCount() == 0) {
      platform::ui::Dialogs::msgBox(core::DizionMsg(145),
                                    platform::ui::vbOKOnly + platform::ui::vbInformation);
      return nullptr;
    }
    db::ConnectionPtr cn = connection;
    db::RecordsetPtr none;
    int counter = 0;
    // Mode 1 uses the connection already open and only deletes; with a null recordset there is
    // nothing to read again.
    if (StampVid0(1, cn, none, QStringLiteral("tbStamp1"), counter) != -1) return nullptr;
    step = QStringLiteral("Sect.2 StampVid()");
    std::vector<FieldRow> rows;
    {
      // The cells are copied to memory and the query ends with this block, before the first insert
      // on the same connection. The sort order matters: the layout below goes forward only and
      // expects the cells of one line side by side.
      QSqlQuery q = connection->exec(
          QStringLiteral("SELECT PAGINA, RIGA, COLONNA, DATI FROM tbStamp WHERE NUMEROUT = ? AND "
                         "POSTAZIONE = ? ORDER BY PAGINA, RIGA, COLONNA"),
          ownRows());
      while (q.next())
        rows.push_back(
            {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString()});
    }
    const core::Session& s = core::session();
    const int pageLength = landscape == -1 ? s.RigheLands : s.RighePortr;
    const QString blank(kListingWidth, QLatin1Char(' '));
    const QString insert =
        QStringLiteral("INSERT INTO tbStamp1 (NUMEROUT, POSTAZIONE, DATI) VALUES (?, ?, ?)");
    int page = firstPage, counter0 = 0;
    bool stopped = false;
    std::optional<db::TransactionScope> tx(std::in_place, connection);
    auto write = [&](const QString& line) {
      try {
        connection->Execute(insert, {s.NumUtente, s.NomeHost, line});
        ++counter0;
      } catch (const std::exception&) {
        // A line that cannot be added ends the layout; what was laid out is kept.
        stopped = true;
      }
    };
    // `counter0` is the number of lines written on the current page, and so the RIGA of the next
    // one. With pages of 66 lines, cells at RIGA 1 and 3 of page 1 and then one on page 2 give
    // blank, text, blank, text and 62 blanks before page 2 starts. Each pass either moves `i` on,
    // writes a line or changes page.
    size_t i = 0;
    while (i < rows.size() && !stopped) {
      const FieldRow& r = rows[i];
      // From 64 written lines on, an empty cell is passed over, so that it does not add lines at
      // the foot of the page by itself.
      if (r.page == page && r.text.isEmpty() && counter0 >= 64) {
        ++i;
        continue;
      }
      // The cell is not consumed here: the next pass handles it on its own page. A page already at
      // or above the page length gets no padding, and the last page gets none because no later
      // cell follows it.
      if (r.page != page) {
        while (counter0 < pageLength && !stopped) write(blank);
        page = r.page;
        counter0 = 0;
        continue;
      }
      if (counter0 < r.row) {
        write(blank);
        continue;
      }
      QString line = blank;
      size_t j = i;
      while (j < rows.size() && rows[j].page == page && rows[j].row == r.row) {
        // Trailing blanks are dropped so that a padded text laid over a longer one does not wipe
        // out the end of that one.
        QString text = rows[j].text;
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        putAt(line, rows[j].column, text);
        ++j;
      }
      write(line);
      i = j;
    }
    // Also reached when `write` has stopped the layout, which is how the lines added until then
    // are kept.
    tx->commit();
    tx.reset();
    step = QStringLiteral("Sect.3 StampVid()");
    db::RecordsetPtr lines = db::Recordset::create();
    lines->Open(QStringLiteral("SELECT DATI FROM tbStamp1 WHERE NUMEROUT = ? AND POSTAZIONE = ? "
                               "ORDER BY SSMA_timestamp"),
                connection, db::adOpenKeyset, db::adLockReadOnly, ownRows());
    return lines;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), step);
    return nullptr;
  }
}

db::RecordsetPtr StampVid(const db::ConnectionPtr& connection, const db::RecordsetPtr& table,
                          int firstPage, int lastPage, int landscape, bool modal) {
  Q_UNUSED(lastPage);
  db::RecordsetPtr lines = StampVidLines(connection, table, firstPage, landscape);
  if (!lines) return nullptr;
  // "Sect.4 StampVid()": the listing template shows the lines, one listing page a page.
  core::Session& s = core::session();
  // Set before the run, from the same choice of RigheLands or RighePortr that padded the lines;
  // otherwise listing pages and report pages would drift apart.
  setListingPageLength(landscape == -1 ? s.RigheLands : s.RighePortr);
  // StampRpt takes its arguments by reference and may change them, so it gets local variables.
  int modalArg = modal ? -1 : 0, mode = 0, printArg = 0;
  QString path = s.PathStampe + QStringLiteral("Varie") +
                 (landscape != 0 ? QStringLiteral("1") : QString()) + QStringLiteral(".rpt");
  QString selection;
  RptData data;
  data.recordset = lines;
  StampRpt(modalArg, mode, printArg, path, data, s.StmpTabelle, s.StmpFormule, selection,
           s.StmpSort, s.StmpParam);
  setListingPageLength(0);
  return lines;
}

}  // namespace print
