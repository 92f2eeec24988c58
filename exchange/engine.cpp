/*
 * Copies rows between a database table and a text file, as a layout and a table position ask. An
 * export reads the table row by row and writes one line for each record. An import checks the
 * layout's names first, then takes the file line by line: the key in the first field finds or adds
 * a record, the other fields fill it, and related tables are brought up to date in the same
 * transaction. The caller reads the outcome from RunResult: the count grows with the lines, and
 * complete stays unset when the run ends early. The one state shared between runs is the step
 * hook.
 */
#include "exchange/engine.h"

#include <QFile>
#include <QSqlQuery>
#include <array>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/ansilines.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/texthelpers.h"
#include "docengine/documents.h"
#include "exchange/kinds.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace exchange {

namespace db = platform::db;
namespace ui = platform::ui;
namespace schema = platform::db::schema;

namespace {

// The one hook of the process, created on first use. It starts empty, and step() does nothing
// until one is set.
ImportStepHook& stepHook() {
  static ImportStepHook hook;
  return hook;
}

void step(const QString& name) {
  if (stepHook()) stepHook()(name);
}

bool same(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Positions 19 and 21 work on a table that the request names; the others have theirs fixed in the
// choice. An unknown position gives an empty name.
QString tableOf(const RunRequest& r) {
  const Choice* c = choiceAt(r.position);
  if (r.position == 19 || r.position == 21) return r.subTable;
  return c ? c->table : QString();
}

// Gives a null value both when no row matches and when the column itself is NULL, so callers that
// test isNull() treat the two alike.
QVariant firstValue(db::Connection& cn, const QString& sql, const QVariantList& params) {
  QSqlQuery q = cn.exec(sql, params);
  return q.next() ? q.value(0) : QVariant();
}

// The columns of a table as the catalog has them.
QStringList columnsOf(const db::ConnectionPtr& cn, const QString& table) {
  auto rs = db::Recordset::create();
  // LIMIT 0 brings back the column list without reading a record.
  rs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0"), cn,
           db::adOpenForwardOnly, db::adLockReadOnly);
  QStringList out;
  for (int i = 0; i < rs->fields().Count(); ++i) out << rs->field(i).Name();
  rs->Close();
  return out;
}

bool hasColumn(const QStringList& columns, const QString& name) {
  return columns.contains(name, Qt::CaseInsensitive);
}

// Several tables share the same default values but not the same columns, so a column that the open
// record lacks is passed over instead of raising an error.
void setIf(db::Recordset& rs, const char* column, const QVariant& value) {
  if (rs.fields().contains(QLatin1String(column))) rs.field(QLatin1String(column)) = value;
}

}  // namespace

// The hook is called from inside the import's open transaction, after single writes of a line and
// before its commit.
void setImportStepHook(ImportStepHook hook) { stepHook() = std::move(hook); }

db::ConnectionPtr openChoiceDatabase(const QString& database) {
  const core::Session& s = core::session();
  // The catalogs of the installation, one for every company (the maintenance copies them so).
  const bool wide = database == QLatin1String("VARIE") || database == QLatin1String("DIZIONARI") ||
                    database == QLatin1String("DOCTRANSF");
  const QString path = (wide ? s.PathAltro : s.PathDitta) + database + QStringLiteral(".mdf");
  QString catalog = database;
  core::ElabNomeDB(catalog, path);
  auto cn = db::Connection::create();
  cn->Open(core::connectionStringFor(path, catalog));
  return cn;
}

// ---- Export ------------------------------------------------------------------------------

void exportTable(const RunRequest& request, RunResult& result) {
  const Choice* choice = choiceAt(request.position);
  if (!choice) return;
  const Layout& layout = request.layout;
  QFile file(platform::fs::nativePath(layout.path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw core::RuntimeError(75, QStringLiteral("Path/File access error: ") + layout.path);
  const int p = request.position;
  // These positions write no rows. The file has been opened with Truncate by now, so they leave it
  // empty, with a count of 0 and the run complete.
  if (p == 19 || p == 23 || p == 25) {
    result.complete = true;
    return;
  }
  const QString table = tableOf(request);
  db::ConnectionPtr cn = openChoiceDatabase(choice->database);
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM ") + table, cn, db::adOpenForwardOnly, db::adLockReadOnly);
  // The rows of these positions carry their owner's CODICE; position 15 belongs to the suppliers'
  // table, the other three to the customers'.
  const bool owners = p == 10 || p == 14 || p == 15 || p == 16;
  const QString ownerTable = p == 15 ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
  QVariant lastArticle;
  QString articleCode;
  for (; !rs->eof(); rs->MoveNext()) {
    QVariant ownerCode;
    QVariantList owner;  // NOMINATIVO, NAZIONE, SETTORE
    if (owners) {
      QSqlQuery q = cn->exec(QStringLiteral("SELECT NOMINATIVO, NAZIONE, SETTORE FROM ") +
                                 ownerTable + QStringLiteral(" WHERE CODICE = ?"),
                             {rs->field("CODICE").Value()});
      // When the owner is not found the list stays empty, and the reads below fall back to an
      // empty string, so the row is still exported.
      if (q.next()) owner = {q.value(0), q.value(1), q.value(2)};
    }
    if (p == 11) {
      const QVariant number = rs->field("NUMERO").Value();
      // The article code is looked up again only when the number changes from one row to the next:
      // rows numbered 7, 7, 9 cost two queries, not three. An article that is not found gives an
      // empty code.
      if (number != lastArticle) {
        lastArticle = number;
        articleCode =
            firstValue(*cn, QStringLiteral("SELECT CODICE FROM tbArticoli WHERE NUMERO = ?"),
                       {number})
                .toString();
      }
    }
    QStringList texts;
    for (const LayoutField& f : layout.fields) {
      QVariant value;
      bool boolean = false;
      // A fixed text has no column to read: the value stays unset and exportText gets the field
      // itself. This test and the pseudo-names must come before the plain column read, which would
      // look for a column of that name.
      if (f.fixedText()) {
      } else if (owners && same(f.campo, "NOMINATIVOCLI")) {
        value = owner.value(0, QString());
      } else if ((p == 14 || p == 15) && same(f.campo, "NAZIONE")) {
        value = owner.value(1, QString());
      } else if ((p == 14 || p == 15) && same(f.campo, "SETTORE")) {
        value = owner.value(2, QString());
      } else if (p == 11 && same(f.campo, "CODICE")) {
        value = articleCode;
      } else {
        value = rs->field(f.campo).Value();
        boolean = isBooleanColumn(table, f.campo);
      }
      texts << exportText(f, value, boolean, layout.separated);
    }
    const QString line =
        layout.separated ? separatedLine(texts, layout.separator) : fixedLine(layout.fields, texts);
    QByteArray bytes;
    bytes.reserve(line.size() + 2);
    // Each character becomes exactly one byte of the ANSI code page, so the columns of a
    // fixed-width line keep their byte positions.
    for (QChar c : line) bytes.append(char(core::ansiCode(c)));
    bytes.append("\r\n");
    file.write(bytes);
    ++result.count;
  }
  rs->Close();
  cn->Close();
  result.complete = true;
}

// ---- Import ------------------------------------------------------------------------------

namespace {

// Next commits the line and counts it; Skip rolls it back and goes on with the following one; Stop
// rolls it back and ends the run, which is then not complete.
enum class LineEnd { Next, Skip, Stop };

// Holds one import run: run() sets up what stays the same for the whole file, line() prepares the
// key and owns the transaction, write() fills the record that target() supplies. It keeps
// references to the request and the result, so both must outlive it, and the constructor needs a
// position that choiceAt knows.
class Importer {
 public:
  Importer(const RunRequest& r, RunResult& result)
      : r_(r), layout_(r.layout), result_(result), choice_(*choiceAt(r.position)) {}

  void run() {
    p_ = r_.position;
    table_ = tableOf(r_);
    cn_ = openChoiceDatabase(choice_.database);
    columns_ = columnsOf(cn_, table_);
    // Done before the first line is read, so an unknown field name ends the import with no record
    // touched.
    checkFields();
    const QStringList keys = schema::keyOf(table_);
    // A key of several columns is not used: key_ then stays empty and target() opens records by
    // the search condition itself.
    if (keys.size() == 1 && hasColumn(columns_, keys.first())) key_ = keys.first();
    for (const LayoutField& f : layout_.fields) booleans_ << isBooleanColumn(table_, f.campo);
    const QStringList lines = core::readAnsiLines(platform::fs::nativePath(layout_.path));
    // Synchronising needs three things together: the layout asks for it, the choice has a code
    // column, and that column is the layout's first field, since the first field is what target()
    // receives as the key.
    sync_ = layout_.sincron && !choice_.syncKey.isEmpty() && !layout_.fields.isEmpty() &&
            same(layout_.fields.first().campo, choice_.syncKey.toLatin1().constData());
    // An empty table gives NULL here, which becomes 0, so the fillers start from the first number.
    if (sync_)
      highest_ =
          firstValue(*cn_, "SELECT MAX(" + choice_.syncKey + ") FROM " + table_, {}).toLongLong();
    // Positions 2 and 24 look up values in this second database. It is a connection of its own,
    // outside the transaction that each line opens on cn_.
    if (p_ == 2) varie_ = openChoiceDatabase(QStringLiteral("VARIE"));
    if (p_ == 24) varie_ = openChoiceDatabase(QStringLiteral("VARIE"));
    for (int i = 0; i < lines.size(); ++i) {
      if (i == 0 && layout_.intestt) continue;
      const LineEnd end = line(replaceApostrophes(lines[i], layout_.sostapic));
      // Leaving here skips the complete flag. Lines committed earlier stay in the database and in
      // the count.
      if (end == LineEnd::Stop) return;
      if (end == LineEnd::Next) ++result_.count;
    }
    result_.complete = true;
  }

 private:
  // A field names a column of the target table or a pseudo-field of the choice; any other
  // name would have the import write where the layout does not say.
  void checkFields() {
    QStringList pseudo;
    for (const CatalogField& f : pseudoFieldsBefore(p_) + pseudoFieldsAfter(p_)) pseudo << f.name;
    for (const LayoutField& f : layout_.fields) {
      if (f.fixedText()) continue;
      if (hasColumn(columns_, f.campo) || pseudo.contains(f.campo, Qt::CaseInsensitive)) continue;
      throw core::RuntimeError(3265, QStringLiteral("Item cannot be found in the collection"
                                                    " corresponding to the requested name or"
                                                    " ordinal: ") +
                                         f.campo);
    }
  }

  bool ask(const QString& text) {
    return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
  }

  LineEnd line(const QString& text) {
    const QStringList values = lineFields(layout_, text);
    const LayoutField& keyField = layout_.fields.first();
    QString key = values.value(0);
    if (key.isEmpty()) {
      if (ask(core::DizionMsg(514) + QLatin1Char(' ') + QString::number(result_.count + 1)))
        return LineEnd::Skip;
      return LineEnd::Stop;
    }
    // The length is checked on the finished key, after the additions. With prefix A, integrat B,
    // value 12 and posfix Z, position 2 gets AB12Z; a length of 4 then cuts it to AB12 if
    // cancarmag is set, and otherwise stops the run with a message. A length of 0 means no limit.
    key = keyField.integrat + key;
    if (p_ == 2) {
      if (!layout_.prefix.isEmpty()) key = layout_.prefix + key;
      if (!layout_.posfix.isEmpty()) key += layout_.posfix;
    }
    if (keyField.lunghezza > 0 && key.size() > keyField.lunghezza) {
      if (!layout_.cancarmag) {
        ui::Dialogs::msgBox(core::DizionMsg(515) + QStringLiteral(" [") + key + QLatin1Char(']'),
                            ui::vbExclamation);
        return LineEnd::Stop;
      }
      key = key.left(keyField.lunghezza);
    }
    // Each line has its own transaction, so the record and the changes to its related tables on
    // this connection are kept or dropped together.
    db::TransactionScope tx(cn_);
    const LineEnd end = write(key, values);
    if (end == LineEnd::Next)
      tx.commit();
    else
      tx.rollback();
    return end;
  }

  // The record of the line: found by the key or added with the defaults; nullptr to skip the
  // line; `stop` set when the run ends here.
  db::RecordsetPtr target(const QString& key, bool& stop) {
    auto rs = db::Recordset::create();
    const QString upper = key.toUpper();
    // The record is found by its key value first and then opened by the table's own key,
    // which the database finds at once.
    auto open = [&](const QString& where, const QVariantList& params) {
      // With a one-column key, the condition picks at most one record, and a null result opens an
      // empty set, so the caller sees eof() and can call AddNew(). The condition 1 = 0 is used by
      // callers that only want to add, and it skips the search.
      QVariant found;
      if (!key_.isEmpty() && where != QLatin1String("1 = 0"))
        found = firstValue(*cn_,
                           QStringLiteral("SELECT ") + key_ + QStringLiteral(" FROM ") + table_ +
                               QStringLiteral(" WHERE ") + where + QStringLiteral(" LIMIT 1"),
                           params);
      if (key_.isEmpty())
        rs->Open(QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE ") + where, cn_,
                 db::adOpenKeyset, db::adLockOptimistic, params);
      else if (found.isNull())
        rs->Open(QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE 1 = 0"), cn_,
                 db::adOpenKeyset, db::adLockOptimistic);
      else
        rs->Open(QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE ") + key_ +
                     QStringLiteral(" = ?"),
                 cn_, db::adOpenKeyset, db::adLockOptimistic, {found});
    };
    switch (p_) {
      case 0:
      case 1:
      case 9:
        if (sync_) return synchronised(key, stop);
        // The name is searched in upper case and newCounterparty() stores it that way too, so a
        // later line with the same name in other letters finds this record.
        open(QStringLiteral("NOMINATIVO = ?"), {upper});
        if (rs->eof()) {
          rs->AddNew();
          newCounterparty(*rs, upper);
        }
        return rs;
      case 3:
        if (sync_) return synchronised(key, stop);
        open(QStringLiteral("TIPO = ?"), {key});
        if (rs->eof()) rs->AddNew(), rs->field("TIPO") = key;
        return rs;
      case 8:
      case 21:
        open(QStringLiteral("NOMINATIVO = ?"), {upper});
        if (rs->eof()) rs->AddNew(), rs->field("NOMINATIVO") = key;
        return rs;
      case 2:
        open(QStringLiteral("CODICE = ?"), {upper});
        if (rs->eof()) {
          rs->AddNew();
          newArticle(*rs, upper);
          newArticle_ = true;
        }
        return rs;
      case 6:
        open(QStringLiteral("CODICE = ?"), {upper});
        if (rs->eof()) {
          rs->AddNew();
          rs->field("CODICE") = key;
          newPicture_ = true;
        }
        return rs;
      case 4:
      case 7:
        open(QStringLiteral("XXX = ?"), {key});
        if (rs->eof()) rs->AddNew(), rs->field("XXX") = key;
        return rs;
      case 5:
        open(QStringLiteral("CODICE_MARC = ?"), {key});
        if (rs->eof()) rs->AddNew(), rs->field("CODICE_MARC") = key;
        return rs;
      case 22:
        open(QStringLiteral("TIPANA = ?"), {key});
        if (rs->eof()) rs->AddNew(), rs->field("TIPANA") = key;
        return rs;
      case 10:
      case 14:
      case 15:
      case 16: {
        const QString owners =
            p_ == 15 ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
        const QVariant code = firstValue(*cn_,
                                         QStringLiteral("SELECT CODICE FROM ") + owners +
                                             QStringLiteral(" WHERE NOMINATIVO = ?"),
                                         {key});
        // A row without a known owner cannot be stored, so the line is skipped. For a known owner
        // a new row is added each time; existing rows are not searched or changed.
        if (code.isNull()) return nullptr;
        open(QStringLiteral("1 = 0"), {});
        rs->AddNew();
        rs->field("CODICE") = code;
        if (p_ == 10) rs->field("NOMINATIVO") = key;
        return rs;
      }
      case 11: {
        // The LEFT JOIN lets an article without a tbArt row through, with totals read as 0. The
        // current PREZZ_VEN1 is the starting price, so a line without PREZZ_ACQU writes the same
        // price back.
        QSqlQuery q = cn_->exec(
            QStringLiteral(
                "SELECT a.NUMERO, a.PREZZ_VEN1, t.QUANTITA, t.ORDINATO, t.IMPEGNATO FROM"
                " tbArticoli a LEFT JOIN tbArt t ON t.NUMERO = a.NUMERO WHERE a.CODICE = ?"),
            {upper});
        if (!q.next()) return nullptr;
        article_ = q.value(0).toLongLong();
        price_ = q.value(1).toDouble();
        totals_ = {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()};
        sums_ = {0, 0, 0};
        open(QStringLiteral("1 = 0"), {});
        rs->AddNew();
        rs->field("NUMERO") = article_;
        rs->field("DATA") = core::session().DataLogin;
        return rs;
      }
      case 19: {
        // This position only changes existing records: a number that is not in the table skips the
        // line.
        open(QStringLiteral("NUMERO = ?"), {qlonglong(leadingDecimal(key))});
        if (rs->eof()) return nullptr;
        return rs;
      }
      case 23:
      case 24: {
        const QVariant number = firstValue(
            *cn_, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {key});
        if (number.isNull()) return nullptr;
        article_ = number.toLongLong();
        if (p_ == 23) {
          // The sort order travels inside the condition, which works because open() adds nothing
          // but LIMIT 1 after it. Among several records of the article, the one with the lowest
          // SQZ is changed.
          open(QStringLiteral("NUMERO = ? ORDER BY SQZ"), {number});
          if (rs->eof()) rs->AddNew(), rs->field("NUMERO") = number;
        } else {
          open(QStringLiteral("1 = 0"), {});
          rs->AddNew();
          rs->field("NUMERO") = number;
        }
        return rs;
      }
      // A position without an import of its own ends the run at its first line.
      default:
        stop = true;
        return nullptr;
    }
  }

  void newCounterparty(db::Recordset& rs, const QString& name) {
    const core::Session& s = core::session();
    rs.field("NOMINATIVO") = name;
    // Defaults go in before write() copies the line's fields, so a value from the file replaces a
    // default and not the other way round.
    resetCounterparty(rs);
    setIf(rs, "GESTPART", 1);
    setIf(rs, "STMPALLEG", 1);
    setIf(rs, "PREZZ_LIST", QStringLiteral("1"));
    if (p_ == 0 && s.PrdFsc) setIf(rs, "RICARSCON", 1);
  }

  // Also run on existing records by synchronised(): there it overwrites the stored tax, currency
  // and country values with the session's, and only the fields in the layout bring back other
  // values.
  void resetCounterparty(db::Recordset& rs) {
    const core::Session& s = core::session();
    for (const char* c : {"VAR2", "VAR22", "VAR3"}) setIf(rs, c, QString());
    setIf(rs, "ALIQCOD", s.IvaCod);
    setIf(rs, "ALIQIVA", s.AliqIva);
    setIf(rs, "PERC_IVA", double(s.PercIva));
    setIf(rs, "PERC_IND", double(s.PercInd));
    setIf(rs, "LINGUART", core::DizionMsg(1071));
    setIf(rs, "VALUTA", s.ValutaPrdf);
    setIf(rs, "NAZIONE", s.Nazione);
    setIf(rs, "ISO", s.IsoPaese);
    if (p_ == 9) setIf(rs, "VETTORE", 1);
  }

  void newArticle(db::Recordset& rs, const QString& code) {
    const core::Session& s = core::session();
    rs.field("CODICE") = code;
    setIf(rs, "DATA_ACQUI", s.DataLogin);
    setIf(rs, "QUANT_RIOR", 1);
    // Cuts the currency text to at most 12 characters.
    setIf(rs, "VALUTA_TIP", s.ValutaPrdf.left(12));
    setIf(rs, "INVENTARIO", 1);
    setIf(rs, "UNITA_MIS1", s.UmArt);
    setIf(rs, "UNITA_MIS2", s.UmArt);
    setIf(rs, "FATTMOLTP", 1);
    setIf(rs, "CODICE_IVA", s.IvaCod);
    setIf(rs, "CODICE_IV1", s.IvaCod);
    setIf(rs, "PERC_IVA", double(s.PercIva));
    setIf(rs, "PERC_IV1", double(s.PercIva));
    setIf(rs, "VALUTA", 1);
  }

  // Code synchronisation: fillers up to the code, then the record of the code, reset.
  db::RecordsetPtr synchronised(const QString& key, bool& stop) {
    const qlonglong code = qlonglong(leadingDecimal(key));
    const QString codeColumn = choice_.syncKey;
    qlonglong lastFiller = 0;
    // The database numbers new records itself, so a code above the highest is reached by adding
    // records until the numbering gets there. With 12 as the highest and 15 asked, fillers 13, 14
    // and 15 are added, and 15 then receives the line's data. A code up to the highest adds none.
    if (code > highest_) {
      // A gap of up to 10 is filled without asking; from 11 on the user must agree, and a refusal
      // ends the run.
      if (code - highest_ > 10 && !ask(core::DizionMsg(91))) {
        stop = true;
        return nullptr;
      }
      while (highest_ < code) {
        auto f = db::Recordset::create();
        f->Open(QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE 1 = 0"), cn_);
        f->AddNew();
        const QString text =
            core::DizionMsg(1208) + QStringLiteral(" - ") + QString::number(highest_ + 1);
        if (p_ == 3) {
          f->field("NOTE") = text;
          f->field("TIPO") = QStringLiteral("****");
        } else {
          f->field("NOMINATIVO") = text;
          setIf(*f, "PREZZ_LIST", 1);
          setIf(*f, "RICARSCON", 1);
          if (p_ == 9) setIf(*f, "VETTORE", 1);
        }
        f->Update();
        // The code is read back from the saved record, not counted up, because the numbering may
        // jump. The loop ends only because each new record gets a higher code.
        highest_ = f->field(codeColumn).toLongLong();
        lastFiller = highest_;
        f->Close();
      }
    }
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE ") + codeColumn +
                 QStringLiteral(" = ?"),
             cn_, db::adOpenKeyset, db::adLockPessimistic, {code});
    // Reached when the code has no record, for instance when the numbering went from 14 to 16 and
    // 15 was asked: the loop has ended, lastFiller is 16, and that record is deleted as lying
    // beyond the code.
    if (rs->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(516), ui::vbExclamation);
      if (lastFiller > code)
        cn_->Execute(QStringLiteral("DELETE FROM ") + table_ + QStringLiteral(" WHERE ") +
                         codeColumn + QStringLiteral(" = ?"),
                     {lastFiller});
      // The fillers that reached the code stay: they are kept as the numbering made them.
      syncFailed_ = true;
      stop = true;
      return nullptr;
    }
    if (p_ == 3)
      rs->field("TIPO") = QStringLiteral("****");
    else
      resetCounterparty(*rs);
    return rs;
  }

  LineEnd write(const QString& key, const QStringList& values) {
    // These flags describe a single line; one left over from the line before would add stock rows
    // or set a picture for a record that is not new.
    newArticle_ = newPicture_ = syncFailed_ = false;
    bool stop = false;
    db::RecordsetPtr rs = target(key, stop);
    if (syncFailed_) {
      // The overshooting filler's removal and what came before it in this line stand.
      return LineEnd::Stop;
    }
    if (stop) return LineEnd::Stop;
    if (!rs) return LineEnd::Skip;
    // Starts at 1 because target() has already used field 0 as the key. Values and layout fields
    // share the index, so a fixed text still takes up its place though it is not stored.
    for (int i = 1; i < layout_.fields.size(); ++i) {
      const LayoutField& f = layout_.fields[i];
      if (f.fixedText()) continue;
      QString text = values.value(i);
      if (f.text() && !f.integrat.isEmpty()) text = f.integrat + text;
      const bool boolean = booleans_.value(i);
      // Type M and yes/no fields have no length check, and a length of 0 means no limit. A text of
      // 8 characters for a length of 5 keeps its first 5 with cancarmag; without it the user
      // chooses between going on with this field left unset and stopping.
      if (f.type != QLatin1String("M") && !boolean && f.lunghezza > 0 &&
          text.size() > f.lunghezza) {
        if (layout_.cancarmag) {
          text = text.left(f.lunghezza);
        } else {
          const QString box = core::DizionMsg(9) + QStringLiteral(" [") +
                              QString::number(text.size()) + QLatin1Char(']') + core::kCrLf +
                              core::kCrLf + QStringLiteral(" (Field '") + f.campo +
                              QStringLiteral("', record ") + QString::number(result_.count) +
                              QLatin1Char(')') + core::kCrLf + core::kCrLf + core::DizionMsg(633);
          if (!ask(box)) return LineEnd::Stop;
          continue;
        }
      }
      // Only SIGLA-VAR counts for this position: its text goes to VAR, and the code found for it
      // in the second database goes to CODICE, or 0 when there is none.
      if (p_ == 24) {
        if (!same(f.campo, "SIGLA-VAR")) continue;
        const QVariant code = firstValue(
            *varie_, QStringLiteral("SELECT CODICE FROM tbVarianti WHERE XXX = ?"), {text});
        rs->field("CODICE") = code.isNull() ? QVariant(0) : code;
        rs->field("VAR") = text;
        continue;
      }
      if (!hasColumn(columns_, f.campo)) continue;  // a pseudo-field read for the key only
      const ImportValue v = importValue(f, text, boolean);
      // The field keeps what the record already holds, either the stored value or the default of a
      // new record.
      if (v.leave) continue;
      rs->field(f.campo) = v.value;
      if (p_ == 11) {
        if (same(f.campo, "PREZZ_ACQU")) price_ = v.value.toDouble();
        if (same(f.campo, "QUANTITA")) sums_[0] += v.value.toDouble();
        if (same(f.campo, "ORDINATO")) sums_[1] += v.value.toDouble();
        if (same(f.campo, "IMPEGNATO")) sums_[2] += v.value.toDouble();
      }
      // A new picture record also marks the article of the same code with the last four characters
      // of the path, such as .jpg from A12.jpg.
      if (p_ == 6 && newPicture_ && same(f.campo, "PATHH"))
        cn_->Execute(QStringLiteral("UPDATE tbArticoli SET IMMAGINE = ? WHERE CODICE = ?"),
                     {text.right(4), key.toUpper()});
      // The group text also sets the group's code in CODICE_MRC; a text with no match leaves that
      // code as it was.
      if (p_ == 2 && same(f.campo, "CODICE_MRC1") && !text.trimmed().isEmpty()) {
        const QVariant group = firstValue(
            *varie_, QStringLiteral("SELECT CODICE_MRC FROM tbGrpMrc WHERE TIPO = ?"), {text});
        if (!group.isNull()) rs->field("CODICE_MRC") = group;
      }
    }
    // The three sums are tested one by one, so 5 in one and -5 in another is still a movement. An
    // empty batch counts as an imported line, but changes neither the totals nor the article's
    // price.
    const bool emptyBatch = p_ == 11 && sums_[0] == 0 && sums_[1] == 0 && sums_[2] == 0;
    if (emptyBatch) {
      // A batch that moves nothing is not kept.
      rs->CancelUpdate();
      rs->Close();
      return LineEnd::Next;
    }
    rs->Update();
    step(QStringLiteral("record saved"));
    if (p_ == 2 && newArticle_) {
      // Read after Update(), when the new record has been saved, because the stock rows need its
      // number.
      const qlonglong number = rs->field("NUMERO").toLongLong();
      QStringList suffixes;
      QSqlQuery q = cn_->exec(QStringLiteral("SELECT CODICE FROM tbDepositi ORDER BY CODICE"));
      while (q.next()) {
        const int d = q.value(0).toInt();
        // Deposit 1 has an empty suffix and the others use their code: deposits 1, 2 and 5 give an
        // empty text, 2 and 5.
        suffixes << (d == 1 ? QString() : QString::number(d));
      }
      docengine::addStockRows(*cn_, suffixes, number);
      step(QStringLiteral("stock rows added"));
    }
    if (p_ == 11) {
      // The totals read in target() plus the line's amounts are written as final values: 10 in
      // stock and 3 in the line give 13. The next line for the same article reads them afresh,
      // after this line's commit.
      cn_->Execute(QStringLiteral("UPDATE tbArt SET QUANTITA = ?, ORDINATO = ?, IMPEGNATO = ?"
                                  " WHERE NUMERO = ?"),
                   {totals_[0] + sums_[0], totals_[1] + sums_[1], totals_[2] + sums_[2], article_});
      step(QStringLiteral("stock totals written"));
      cn_->Execute(QStringLiteral("UPDATE tbArticoli SET PREZZ_VEN1 = ? WHERE NUMERO = ?"),
                   {price_, article_});
    }
    rs->Close();
    return LineEnd::Next;
  }

  const RunRequest& r_;
  const Layout& layout_;
  RunResult& result_;
  const Choice& choice_;
  int p_ = -1;
  QString table_;
  QStringList columns_;
  QList<bool> booleans_;  // per layout field: a yes/no column
  QString key_;           // the table's own one-column key; empty: none
  db::ConnectionPtr cn_;
  // Opened only for positions 2 and 24, and null for the others.
  db::ConnectionPtr varie_;
  bool sync_ = false;
  // The highest code in the table, kept across lines: read once at the start and moved on by each
  // filler.
  qlonglong highest_ = 0;
  bool newArticle_ = false;
  bool newPicture_ = false;
  bool syncFailed_ = false;
  qlonglong article_ = 0;
  double price_ = 0;
  // Both arrays hold QUANTITA, ORDINATO and IMPEGNATO in this order: totals_ as stored before the
  // line, sums_ as the line adds them.
  std::array<double, 3> totals_{};
  std::array<double, 3> sums_{};
};

}  // namespace

void importTable(const RunRequest& request, RunResult& result) {
  // Importer takes the choice and the first field without testing them, so an unknown position or
  // a layout with no fields must be turned away here. The result is then left as it came.
  if (!choiceAt(request.position) || request.layout.fields.isEmpty()) return;
  Importer(request, result).run();
}

}  // namespace exchange
