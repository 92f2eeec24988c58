// The import of the customer price lists (frmSeekLC::Esegg): each line of the text file of
// layout "D" becomes one row of tbListP. Replace mode first removes every open-ended list
// that is not a simulation; merge mode marks the rows it writes (ELAB 1) and removes a
// customer's earlier rows of an article once the first new row for them is saved.
//
// The whole import is one transaction on the list's connection: the replace-mode delete, the
// articles created for missing codes with their stock rows, every row written and the reset
// of the marks. An error (a line that cannot be split, a failing write) rolls everything back
// to the lists as they were; an ending the user chooses (No to message 514) keeps what was
// read. An import that reads no row changes nothing either (an empty file in replace mode
// removes no list). A blank line is skipped; a line with a number that is no number or a code
// longer than its column is refused, the others are imported; the closing box counts the
// blank lines and names the refused ones by their line in the file.

#include "articles/frmSeekLC.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/ansilines.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/exportformat.h"
#include "core/values/numbers.h"
#include "docengine/conversion.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// One field row of the layout.
struct LayoutRow {
  QString column;  // CAMPO
  int start = 0;   // COLONNA, from 1
  int length = 0;  // LUNGHEZZA
  bool text = false;
  core::LayoutField format;
};

struct Layout {
  QString path;
  bool delimited = false;
  QChar separator;
  QList<LayoutRow> rows;
};

// The columns of tbListP that hold a Boolean.
bool isFlagColumn(const QString& column) {
  return column.compare(QLatin1String("SIMUL"), Qt::CaseInsensitive) == 0 ||
         column.compare(QLatin1String("RICARSCON"), Qt::CaseInsensitive) == 0 ||
         column.compare(QLatin1String("ELAB"), Qt::CaseInsensitive) == 0;
}

bool isUpperColumn(const QString& column) {
  for (const char* c : {"CODICE", "NOMINATIVO", "GRUPPO_MRC", "DESCRIZ-ART"})
    if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A field that reads a number: neither text nor a flag nor the new article's description.
bool isNumberColumn(const LayoutRow& row) {
  return !row.text && !isFlagColumn(row.column) &&
         row.column.compare(QLatin1String("DESCRIZ-ART"), Qt::CaseInsensitive) != 0;
}

bool isCodeColumn(const QString& column) {
  return column.compare(QLatin1String("CODICE"), Qt::CaseInsensitive) == 0;
}

// A line of the file that is not imported, by its number in the file and why.
struct Refused {
  int line = 0;
  int message = 0;
};

bool ask(int message, const QString& after = QString()) {
  return ui::Dialogs::msgBox(core::DizionMsg(message) + after, ui::vbYesNo + ui::vbQuestion,
                             ui::Dialogs::programTitle()) == ui::vbYes;
}

void inform(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation, ui::Dialogs::programTitle());
}

Layout readLayout(const db::ConnectionPtr& cn) {
  Layout l;
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT SEPCAMP, SEPCAMPD, PATHH, CAMPO, COLONNA, LUNGHEZZA, TIPOCAMPO, "
                          "FORMATO FROM tbImEx INNER JOIN tbImExx ON tbImEx.NUMERO = "
                          "tbImExx.NUMERO WHERE TIPOTABELLA = 'D' ORDER BY SQZ"),
           cn, db::adOpenForwardOnly, db::adLockReadOnly);
  for (; !rs->eof(); rs->MoveNext()) {
    db::Recordset& r = *rs;
    if (l.rows.isEmpty()) {
      l.path = r(QStringLiteral("PATHH")).Value().toString().trimmed();
      l.delimited = r(QStringLiteral("SEPCAMP")).Value().toInt() != 0;
      const QString sep = r(QStringLiteral("SEPCAMPD")).Value().toString();
      if (!sep.isEmpty()) l.separator = sep.at(0);
    }
    LayoutRow row;
    row.column = r(QStringLiteral("CAMPO")).Value().toString().trimmed();
    row.start = r(QStringLiteral("COLONNA")).Value().toInt();
    row.length = r(QStringLiteral("LUNGHEZZA")).Value().toInt();
    const QString kind = r(QStringLiteral("TIPOCAMPO")).Value().toString().trimmed().toUpper();
    row.text = kind == QLatin1String("C") || kind == QLatin1String("M");
    row.format.FORMATO = r(QStringLiteral("FORMATO")).Value();
    row.format.LUNGHEZZA = row.length;
    l.rows << row;
  }
  rs->Close();
  return l;
}

// The fields of a line: the two key fields, then one per further layout row.
QStringList splitLine(const Layout& l, const QString& line) {
  QStringList fields;
  if (!l.delimited) {
    for (const LayoutRow& r : l.rows) fields << line.mid(qMax(r.start, 1) - 1, qMax(r.length, 0));
    return fields;
  }
  const qsizetype first = line.indexOf(l.separator);
  // A line without any separator has no fields: the import stops there.
  if (first < 0 || l.separator.isNull())
    throw core::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
  fields << line.left(first);
  qsizetype second = line.indexOf(l.separator, first + 1);
  fields << (second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1)).toUpper();
  qsizetype from = second < 0 ? line.size() : second + 1;
  for (int i = 2; i < l.rows.size(); ++i) {
    if (from >= line.size()) {
      fields << QString();
      continue;
    }
    const qsizetype next = line.indexOf(l.separator, from);
    fields << (next < 0 ? line.mid(from) : line.mid(from, next - from));
    from = next < 0 ? line.size() : next + 1;
  }
  return fields;
}

// The article of the key (by number or by code, as a bound value); false when there is none.
bool findArticle(const db::ConnectionPtr& cn, bool byNumber, const QString& key, QVariant& number,
                 QString& code) {
  if (key.trimmed().isEmpty()) return false;
  auto rs = db::Recordset::create();
  rs->Open(byNumber ? QStringLiteral("SELECT NUMERO, CODICE FROM tbArticoli WHERE NUMERO = ?")
                    : QStringLiteral("SELECT NUMERO, CODICE FROM tbArticoli WHERE CODICE = ?"),
           cn, db::adOpenForwardOnly, db::adLockReadOnly,
           {byNumber ? QVariant(qlonglong(core::ValNum(key, nullptr))) : QVariant(key.trimmed())});
  if (rs->eof()) return false;
  number = rs->field(QStringLiteral("NUMERO")).Value();
  code = rs->field(QStringLiteral("CODICE")).Value().toString();
  return true;
}

}  // namespace

void frmSeekLC::Esegg() {
  if (!ask(3)) return;
  const bool replace = ask(576);
  if (replace && (!ask(531) || !ask(504))) return;
  const bool workingDate = ask(1555, QStringLiteral("?"));
  const core::Session& s = core::session();
  const bool createArticles = tool(QStringLiteral("Gruppi"))->checked();
  QString status = QStringLiteral("Opening db(s) ...");
  bool fileOpened = false;
  core::ErrObject err;
  db::ConnectionPtr clienti;
  try {
    db::ConnectionPtr layoutCn;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("XIMPOSTAZ.mdf"), QString(),
                        layoutCn, none) != 0)
      return;
    const Layout layout = readLayout(layoutCn);
    layoutCn->Close();
    if (layout.rows.size() < 2) {
      inform(28);
      return;
    }
    if (layout.path.isEmpty()) {
      inform(12);
      return;
    }
    const QString file = platform::fs::nativePath(layout.path);
    if (!platform::fs::fileExists(layout.path)) {
      inform(581);
      return;
    }
    const db::ConnectionPtr cn = DatListP->recordset()->ActiveConnection();
    db::RecordsetPtr customers;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CLIENTI.mdf"),
                        QStringLiteral("SELECT CODICE FROM tbClienti LIMIT 0"), clienti,
                        customers) != 0)
      return;
    status = QStringLiteral("Opening file ascii ... [") + layout.path + QLatin1Char(']');
    const QStringList lines = core::readAnsiLines(file);
    fileOpened = true;
    docengine::ConversionEngine engine;
    const QString keyColumn = layout.rows.at(0).column.toUpper();
    const bool byNumber = keyColumn == QLatin1String("NUMERO");
    const bool keyKnown = byNumber || keyColumn == QLatin1String("CODICE");

    db::TransactionScope tx(cn);
    if (replace) {
      status = QStringLiteral("Esegg()/1");
      cn->Execute(
          QStringLiteral("DELETE FROM tbListP WHERE (DATA2 IS NULL OR RTrim(DATA2) = '') "
                         "AND SIMUL = 0"));
    }
    auto deposits = db::Recordset::create();
    deposits->Open(QStringLiteral("SELECT CODICE FROM tbDepositi"), cn, db::adOpenKeyset,
                   db::adLockReadOnly);
    auto target = db::Recordset::create();
    target->Open(QStringLiteral("SELECT * FROM tbListP LIMIT 0"), cn, db::adOpenKeyset,
                 db::adLockOptimistic);
    db::RecordsetPtr article = db::Recordset::create();
    const int codeLength = target->field(QStringLiteral("CODICE")).DefinedSize();
    auto tooLong = [codeLength](const QString& code) {
      return codeLength > 0 && code.size() > codeLength;
    };
    status = QStringLiteral("Reading records ...");
    int n = 0;
    int lineNumber = 0;
    int blankLines = 0;
    QList<Refused> refused;
    for (const QString& raw : lines) {
      ++lineNumber;
      if (raw.trimmed().isEmpty()) {
        ++blankLines;
        continue;
      }
      QString line = raw;
      line.replace(QLatin1Char('\''), QChar(0x2019));
      QStringList fields = splitLine(layout, line);
      while (fields.size() < layout.rows.size()) fields << QString();
      QString key = fields.at(0).trimmed();
      QString newCode = fields.at(1).trimmed();
      if (!byNumber) newCode = key;
      if (!keyKnown || (key.isEmpty() && newCode.isEmpty())) {
        if (!ask(514, QString::number(n + 1))) break;
        continue;
      }
      // The further fields as they are stored; a line whose number is no number or whose code
      // does not fit is refused before anything of it is written.
      QStringList values = fields;
      int refusal = tooLong(key) && !byNumber ? 9950 : 0;
      for (int i = 2; i < layout.rows.size() && refusal == 0; ++i) {
        const LayoutRow& row = layout.rows.at(i);
        core::VrfFormato(row.format, values[i]);
        bool ok = true;
        if (isNumberColumn(row) && !values.at(i).trimmed().isEmpty())
          core::FileNumber(values.at(i), &ok);
        if (!ok)
          refusal = 9949;
        else if (row.text && isCodeColumn(row.column) && tooLong(values.at(i)))
          refusal = 9950;
      }
      if (refusal != 0) {
        refused << Refused{lineNumber, refusal};
        continue;
      }
      QVariant number;
      QString code;
      bool created = false;
      if (!findArticle(cn, byNumber, key, number, code)) {
        if (!createArticles || newCode.isEmpty()) continue;
        if (tooLong(newCode)) {
          refused << Refused{lineNumber, 9950};
          continue;
        }
        article->Open(QStringLiteral("SELECT NUMERO FROM tbArticoli LIMIT 0"), cn, db::adOpenKeyset,
                      db::adLockReadOnly);
        QString made = newCode;
        const bool done = engine.NewArt(0, made, QString(), false, QVariant(), QVariant(), article,
                                        deposits, false);
        // The failure was reported: nothing of the import stays.
        if (cn->isRollbackOnly()) break;
        if (!article || !article->isOpen() || article->bof() || article->eof()) continue;
        number = article->field(QStringLiteral("NUMERO")).Value();
        code = article->field(QStringLiteral("CODICE")).Value().toString();
        created = done;
      }
      status = QStringLiteral("Reading records ... [") + number.toString() + QLatin1Char('/') +
               code + QLatin1Char(']');
      target->AddNew();
      db::Recordset& r = *target;
      r(QStringLiteral("NUMERO")) = number;
      r(QStringLiteral("CODICE")) = code;
      QString description;
      for (int i = 2; i < layout.rows.size(); ++i) {
        const LayoutRow& row = layout.rows.at(i);
        QString value = values.at(i);
        const bool descriptionField =
            row.column.compare(QLatin1String("DESCRIZ-ART"), Qt::CaseInsensitive) == 0;
        if (row.text) {
          if (isUpperColumn(row.column)) value = value.toUpper();
          if (descriptionField)
            description = value;
          else if (!value.isEmpty())
            r(row.column) = value;
        } else if (descriptionField) {
          continue;
        } else if (isFlagColumn(row.column)) {
          const QString v = value.trimmed().toUpper();
          if (v == QLatin1String("T") || v == QLatin1String("-1") || v == QLatin1String("1"))
            r(row.column) = 1;
          else if (v == QLatin1String("F") || v == QLatin1String("0"))
            r(row.column) = 0;
        } else {
          r(row.column) = core::FileNumber(value);
        }
      }
      const QVariant start = r(QStringLiteral("DATA1")).Value();
      if (workingDate || start.isNull() || start.toString().trimmed().isEmpty())
        r(QStringLiteral("DATA1")) = s.DataLogin;
      qlonglong customer = r(QStringLiteral("CODICE_CF")).Value().toLongLong();
      const QString name = r(QStringLiteral("NOMINATIVO")).Value().toString().trimmed();
      status = QStringLiteral("Reading records ... [") + number.toString() + QLatin1Char('/') +
               code + QLatin1Char('/') + QString::number(customer) + QLatin1Char(']');
      if ((name.isEmpty() || customer == 0) && (!name.isEmpty() || customer > 0)) {
        auto c = db::Recordset::create();
        if (customer > 0)
          c->Open(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti WHERE CODICE = ?"),
                  clienti, db::adOpenForwardOnly, db::adLockReadOnly, {customer});
        else
          c->Open(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti WHERE NOMINATIVO = ?"),
                  clienti, db::adOpenForwardOnly, db::adLockReadOnly, {name});
        if (!c->eof()) {
          r(QStringLiteral("CODICE_CF")) = c->field(QStringLiteral("CODICE")).Value();
          r(QStringLiteral("NOMINATIVO")) = c->field(QStringLiteral("NOMINATIVO")).Value();
          customer = c->field(QStringLiteral("CODICE")).Value().toLongLong();
        }
      }
      if (!replace) r(QStringLiteral("ELAB")) = 1;
      target->Update();
      if (!replace && customer > 0) {
        status = QStringLiteral("Esegg()/2");
        cn->Execute(
            QStringLiteral("DELETE FROM tbListP WHERE NUMERO = ? AND CODICE_CF = ? AND ELAB = 0"),
            {number, customer});
      }
      if (created && !description.isEmpty())
        cn->Execute(QStringLiteral("UPDATE tbArticoli SET DESCRIZION = ? WHERE NUMERO = ?"),
                    {description, number});
      ++n;
    }
    if (!replace && fileOpened && !cn->isRollbackOnly()) {
      status = QStringLiteral("Esegg()/3");
      cn->Execute(QStringLiteral("UPDATE tbListP SET ELAB = 0"));
    }
    if (cn->isRollbackOnly()) {
      tx.rollback();
    } else {
      // Nothing read, nothing changed: the replace-mode delete is undone with the rest.
      if (n == 0)
        tx.rollback();
      else
        tx.commit();
      DatListP->recordset()->Requery();
      QString done = core::DizionMsg(n == 0 ? 9946 : 43);
      if (n > 0)
        done += core::kCrLf + core::kCrLf + core::DizionMsg(158) + QLatin1Char(' ') +
                QString::number(n);
      if (blankLines > 0)
        done +=
            core::kCrLf + core::DizionMsg(9947) + QLatin1Char(' ') + QString::number(blankLines);
      if (!refused.isEmpty()) {
        done += core::kCrLf + core::kCrLf + core::DizionMsg(9948) + QLatin1Char(':');
        for (const Refused& r : refused)
          done += core::kCrLf + QString::number(r.line) + QStringLiteral(": ") +
                  core::DizionMsg(r.message);
      }
      ui::Dialogs::msgBox(done, refused.isEmpty() ? ui::vbInformation : ui::vbExclamation,
                          ui::Dialogs::programTitle());
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  if (err.Number != 0) core::MsgErroreSect(err, QStringLiteral("Sect. Esegg() - ") + status);
  if (clienti) clienti->Close();
  if (err.Number != 0 && DatListP->recordset()) DatListP->recordset()->Requery();
}

}  // namespace articles
