/*
 * Looks up the program's texts in the DIZIONARI database by number, by list and code, or by
 * long-text key, in the column that languageColumn() picks. DizionAC(1) must succeed first for
 * most lookups, because dictionaryReadable() tests the session state it sets; MonthDayName() and
 * ElabLingMod() use other connections. Queries on the dictionary go through dictionaryQuery(),
 * which hands back rows detached from their connection, and several lookups also leave those rows
 * in a session holder. Coded list functions share codedEntries() and codedEntryNamed(), which
 * match a text in four languages but store the Italian one. Exceptions in a lookup end in
 * reportFailure(), and the caller gets a fallback value instead of the exception.
 */
#include "core/text/dizion.h"

#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QLocale>
#include <memory>
#include <optional>
#include <vector>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizionform.h"
#include "core/text/dizionlang.h"
#include "core/text/errbox.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace db = platform::db;
namespace ui = platform::ui;
using db::Connection;
using db::Recordset;

namespace {

// The error box looks message 154 up here, and a failing lookup reports through the error
// box: while a lookup's failure is being reported, lookups give their fixed texts only.
int reportingFailure = 0;

// A counter rather than a flag, so that nested guards work: lookups resume only when the outermost
// one is gone. The destructor also lowers it when the error box itself throws. Copying is disabled
// because a copy would lower the counter twice for one increment.
struct ReportingFailure {
  ReportingFailure() { ++reportingFailure; }
  ~ReportingFailure() { --reportingFailure; }
  ReportingFailure(const ReportingFailure&) = delete;
  ReportingFailure& operator=(const ReportingFailure&) = delete;
};

// The box of a failed lookup does not depend on the dictionary that just failed: its own
// message 154 is the fixed text, and the box shows once.
void reportFailure(const std::exception& e, const QString& section) {
  // The guard must live until the box returns, since the box asks DizionMsg() for its text during
  // the call.
  ReportingFailure guard;
  if (section.isEmpty())
    MsgErrore(ErrObject::from(e));
  else
    MsgErroreSect(ErrObject::from(e), section);
}

using dizionlang::isItaly;
using dizionlang::languageColumn;
using dizionlang::pointerIsArrow;

// The dictionary can be read: opened by DizionAC (or the toolbar translation) and not in
// the middle of reporting one of its own failures.
bool dictionaryReadable() {
  const Session& s = session();
  return s.DizionAperto && s.CnDizion && s.CnDizion->isOpen() && reportingFailure == 0;
}

QString notFoundText(int number) {
  return ">Messagge not found - Ref." + QString::number(number) + "<";
}

// The language column of the user: "STRINGA1" to "STRINGA4"; anything else reads the
// Italian column.

// A dictionary statement run as a command on the dictionary connection's connection string;
// the values are bound.
Recordset::Ptr dictionaryQuery(const QString& connectionString, const QString& sql,
                               const QVariantList& params) {
  // The command receives a connection string, not the open connection object. Parameters are
  // appended in list order, so `params` must follow the order of the question marks in `sql`.
  db::Command cmd;
  cmd.setActiveConnection(connectionString);
  cmd.setCommandTimeout(session().CmdTimeout);
  cmd.setCommandText(sql);
  for (const QVariant& p : params) cmd.appendParameter(p);
  Recordset::Ptr rs = cmd.Execute();
  if (!rs)
    throw db::DbError(db::DbErrorKind::Other, db::err::ObjectClosed,
                      QStringLiteral("The dictionary statement returned no rows: ") + sql,
                      QStringLiteral("Zumel"));
  // The holders keep the rows only: the connection goes back to the pool at once, and a
  // holder left filled never outlives the database it was read from.
  rs->disconnect();
  // A null result has already become an exception above, so callers test eof() without testing the
  // pointer first.
  return rs;
}

Recordset::Ptr dictionaryQuery(const QString& sql, const QVariantList& params) {
  return dictionaryQuery(session().CnDizion->ConnectionString(), sql, params);
}

// The first row's first column as a text, when neither null nor blank.
bool firstText(const Recordset::Ptr& rs, QString& out) {
  // On false `out` is left untouched. Callers rely on this: they put the fallback text in first
  // and let a found text overwrite it.
  if (!rs || rs->eof()) return false;
  const QVariant v = rs->field(0).Value();
  if (v.isNull() || v.toString().trimmed().isEmpty()) return false;
  out = v.toString();
  return true;
}

// The declared spelling of a table of the dictionary; unknown names are refused, so that a
// statement never carries a name that is not one of the dictionary's tables.
QString dictionaryTable(const QString& name) {
  // The name returned is the one from the schema definition, not the caller's spelling, and it is
  // the only form that reaches the SQL text.
  const db::schema::TableDef* def = db::schema::find(name.trimmed(), QStringLiteral("DIZIONARI"));
  if (!def)
    throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument: table '") + name +
                              QStringLiteral("' is not a table of the dictionary"));
  return def->name;
}

// The notes window opened read-only on the row of tbMemo that `rs` is positioned on, its
// text box bound to `column`: through the notes editor's opener in mode `code` (21 to 24)
// when it is registered, else the window alone. The window belongs to another subsystem,
// which registers it by name; without it there is nothing to show.
void showNotes(const Recordset::Ptr& rs, const QString& column, int code) {
  // A registered opener takes precedence and receives the recordset itself; the plain form below
  // is built only when there is no opener.
  if (hasOpener(QStringLiteral("DocNote"))) {
    QVariantList args{code, QVariant::fromValue(rs), QVariant(), false};
    openWindow(QStringLiteral("DocNote"), args);
    return;
  }
  // The form is owned here and destroyed when exec() returns, so the data control and its binding
  // last only as long as the modal window.
  std::unique_ptr<QDialog> frm(createForm(QStringLiteral("frmVAgend")));
  if (!frm) return;
  frm->setWindowTitle(DizionMsg(995));
  auto* datNote = frm->findChild<db::DataControl*>(QStringLiteral("DatNote"));
  auto* box = frm->findChild<QWidget*>(QStringLiteral("RichTextBox1"));
  if (datNote) {
    // The recordset is attached before the text box is bound, so the binding starts from a data
    // control that already has its row. Without a DatNote control the box is shown unbound.
    datNote->setRecordset(rs);
    if (box) ui::FieldBinding::bind(box, datNote, column);
  }
  if (box) box->setProperty("readOnly", true);
  ui::restorePointer();
  frm->exec();
}

}  // namespace

// ---- Opening and closing ---------------------------------------------------------------

int DizionAC(int mode) {
  // Mode 1 opens, mode 0 closes, and any other value changes nothing and returns -1. The two
  // halves mirror each other: the connection, the three holders and DizionAperto are set by one
  // and cleared by the other.
  Session& s = session();
  if (mode == 1) {
    try {
      const QString path = s.PathAltro + QStringLiteral("DIZIONARI.mdf");
      // Three empty results, one per holder: they prove that the tables can be read.
      const struct {
        const char* sql;
        // Points at the session's own holder, so the loop fills RsDizForm, RsDizMsg and RsDizMemo
        // directly.
        Recordset::Ptr* holder;
      } opens[] = {{"SELECT NUMERO FROM tbForm WHERE 1 = 0", &s.RsDizForm},
                   {"SELECT NUMERO FROM tbMessage WHERE 1 = 0", &s.RsDizMsg},
                   {"SELECT NUMERO FROM tbMemo WHERE 1 = 0", &s.RsDizMemo}};
      for (const auto& o : opens) {
        // The same CnDizion is passed for each of the three probes. The first one that fails ends
        // the opening before DizionAperto is raised.
        if (ApriDBAdo(nullptr, nullptr, path, QString::fromLatin1(o.sql), s.CnDizion, *o.holder) !=
            0)
          return -1;
        if (*o.holder) (*o.holder)->disconnect();
      }
      // Lookups pass dictionaryReadable() only once this flag is up, so it is set before the
      // window texts are applied.
      s.DizionAperto = true;
      applyWindowTextsAtFirstShow();
      ui::DoEvents();
      // A column already chosen is kept. For a country such as " us " the trimmed upper-case form
      // "US" gives "2", hence STRINGA2; a country other than these two leaves ColLingua empty, and
      // languageColumn() then falls back to STRINGA1.
      if (s.ColLingua.isEmpty()) {
        const QString iso = s.IsoPaese.trimmed().toUpper();
        if (iso == QLatin1String("IT"))
          s.ColLingua = QStringLiteral("1");
        else if (iso == QLatin1String("US"))
          s.ColLingua = QStringLiteral("2");
      }
      return 0;
    } catch (const std::exception& e) {
      const ErrObject err = ErrObject::from(e);
      ui::restorePointer();
      // The text is built without any dictionary number, because this failure happens while the
      // dictionary is being opened.
      ui::Dialogs::msgBox("Source DizionAC(): " + err.Source + kCrLf + err.Description,
                          ui::vbOKOnly, QString());
      return -1;
    }
  }
  if (mode == 0) {
    if (!s.DizionAperto) return 0;
    int result = 0;
    try {
      if (s.CnDizion) s.CnDizion->Close();
    } catch (const std::exception& e) {
      reportFailure(e, QStringLiteral("Source DizionAC()"));
      result = -1;
    }
    // The state is cleared even when Close() threw: the caller gets -1, but the dictionary counts
    // as closed and a later DizionAC(1) starts afresh.
    s.DizionAperto = false;
    s.CnDizion.reset();
    s.RsDizForm.reset();
    s.RsDizMsg.reset();
    s.RsDizMemo.reset();
    return result;
  }
  return -1;
}

// ---- Messages ---------------------------------------------------------------------------

QString DizionMsg(int number) {
  // The pointer is restored on each call, even when no text is found, so a caller's hourglass does
  // not survive a message lookup.
  ui::restorePointer();
  Session& s = session();
  const bool readable = dictionaryReadable();
  // The fallback goes in first; the steps below replace it only when they have something better.
  QString text = notFoundText(number);
  if (number == 154 && !readable) {
    // The error box before the dictionary is open (or while it reports the dictionary's
    // own failure).
    const QString iso = s.IsoPaese.trimmed().toUpper();
    // An unset country counts as Italy here, unlike in isItaly(), which needs the code "IT".
    text = iso.isEmpty() || iso == QLatin1String("IT")
               ? QStringLiteral("Errore di avvio (Microsoft Windows) N°")
               : QStringLiteral("Startup Error (Microsoft Windows) No.");
  }
  if (readable) {
    QString table = QStringLiteral("tbMessage");
    int key = number;
    // Examples: 9999 reads row 9999 of tbMessage, 10005 reads row 5 of tbMessageStmp, and 20010
    // reads row 10 of tbMenu. Negative numbers fall through to tbMessage unchanged.
    if (number >= 10000 && number <= 19999) {
      table = QStringLiteral("tbMessageStmp");
      key = number - 10000;
    } else if (number >= 20000) {
      table = QStringLiteral("tbMenu");
      key = number - 20000;
    }
    try {
      // The table is one of three literals and the column one of four, so only the row number
      // varies freely, and that is bound.
      s.RsDizMsg = dictionaryQuery(
          "SELECT " + languageColumn() + " FROM " + table + " WHERE NUMERO = ?", {key});
      firstText(s.RsDizMsg, text);
    } catch (const std::exception& e) {
      // The error box calls back into DizionMsg() for message 154; the guard in reportFailure()
      // makes that inner call skip the query.
      reportFailure(e, QString());
    }
  }
  text.replace(QLatin1Char('&'), kCrLf);
  return text;
}

QString DizionMsgFrm(int number, const QString& tableName) {
  ui::restorePointer();
  Session& s = session();
  QString text = notFoundText(number);
  // This test comes before the table name is checked, so a wrong name is reported only while the
  // dictionary can be read.
  if (!dictionaryReadable()) return text;
  try {
    // An unknown table throws here, inside the try, so it reaches the error box and the caller
    // still receives the fallback text.
    const QString table = dictionaryTable(tableName);
    QString sql = "SELECT " + languageColumn() + " FROM " + table + " WHERE NUMERO = ?";
    // The number is matched in every list; the first list wins.
    if (table.compare(QLatin1String("tbControlli"), Qt::CaseInsensitive) == 0)
      sql += QStringLiteral(" ORDER BY CATEGORIA");
    s.RsDizForm = dictionaryQuery(sql, {number});
    firstText(s.RsDizForm, text);
  } catch (const std::exception& e) {
    reportFailure(e, QStringLiteral("Sect. DizionMsgFrm()"));
  }
  return text;
}

// ---- Coded lists --------------------------------------------------------------------------

ListFill listFillOf(QWidget* control) {
  // The lambdas hold the bare widget pointer, so a ListFill must not outlive its widget. A null
  // control fails both casts and yields the empty ListFill.
  if (auto* combo = qobject_cast<QComboBox*>(control))
    return ListFill{[combo] { combo->clear(); }, [combo](const QString& t) { combo->addItem(t); },
                    [combo](const QString& shown, const QString& stored) {
                      ui::addStoredItem(combo, shown, stored);
                    }};
  if (auto* list = qobject_cast<QListWidget*>(control))
    return ListFill{[list] { list->clear(); }, [list](const QString& t) { list->addItem(t); },
                    [list](const QString& shown, const QString& stored) {
                      // Constructing the item with the list as parent both appends it and gives
                      // the list ownership, so it needs neither an addItem() nor a delete.
                      auto* item = new QListWidgetItem(shown, list);
                      item->setData(ui::StoredTextRole, stored);
                    }};
  return ListFill{};
}

ListFill listFillOf(ui::Tool* tool) {
  // An empty ListFill tests false, which DizionCmbBx() turns into an error when it is asked to
  // fill.
  if (!tool) return ListFill{};
  return ListFill{
      [tool] { tool->clearItems(); }, [tool](const QString& t) { tool->addItem(t); },
      [tool](const QString& shown, const QString& stored) { tool->addItem(shown, stored); }};
}

void DizionCmbBx(int category, int mode, ui::Tool* tool, bool force) {
  DizionCmbBx(category, mode, listFillOf(tool), force);
}

void DizionCmbBx(int category, int mode, QWidget* control, bool force) {
  DizionCmbBx(category, mode, listFillOf(control), force);
}

void DizionCmbBx(int category, int mode, const ListFill& control, bool force) {
  Session& s = session();
  if (!dictionaryReadable()) return;
  // Returning before clear() is what preserves the items the control was designed with; `force` is
  // for lists that must come from the dictionary in Italian too.
  if (s.Dizionario == QLatin1String("Default") && !force) return;
  // The hourglass only when nothing else shows one: a caller's hourglass stays after this.
  std::optional<ui::Hourglass> busy;
  if (pointerIsArrow()) busy.emplace();
  try {
    // Column 0 is the text to show, column 1 the Italian text the item stands for. With Italian as
    // the language both hold the same text.
    s.RsDizForm = dictionaryQuery("SELECT " + languageColumn() +
                                      ", STRINGA1 FROM tbControlli WHERE CATEGORIA = ? ORDER BY "
                                      "NUMERO",
                                  {category});
    // Any other mode skips the filling, but the query has already run and its rows stay in
    // RsDizForm.
    const bool fill = mode == 1 || mode == 10 || mode == 2 || mode == 20;
    if (fill) {
      if (!control)
        throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument: the control "
                                             "has no list"));
      // The old items go only after the query succeeded and the control was accepted, so a failing
      // query leaves the list as it was.
      control.clear();
      // A local handle keeps the loop on these rows even if a change in the list triggers another
      // lookup that replaces the session holder.
      const Recordset::Ptr rs = s.RsDizForm;
      for (; !rs->eof(); rs->MoveNext()) {
        const QVariant v = rs->field(0).Value();
        // The test is on the shown language: an entry with no text in that column is left out of
        // the list, not shown in Italian.
        if (v.isNull()) continue;
        const QString item = v.toString().trimmed();
        if (item.isEmpty()) continue;
        if (control.addStored)
          control.addStored(item, rs->field(1).Value().toString().trimmed());
        else
          control.addItem(item);
      }
      // The blank item comes last and stores an empty text, which lets the user choose "nothing".
      if (mode == 10 || mode == 20) {
        if (control.addStored)
          control.addStored(QString(), QString());
        else
          control.addItem(QString());
      }
    }
  } catch (const std::exception& e) {
    reportFailure(e, QStringLiteral("Sect. DizionCmbBx()"));
  }
}

QString ElabLingArt(int category, QString& text, QString& codeText, int& codeNumber) {
  Session& s = session();
  if (!dictionaryReadable()) return QString();
  try {
    const QString column = languageColumn();
    // Each condition replaces the one before: the integer code wins over the text code,
    // which wins over the text.
    QString condition;
    QVariant value;
    // Example: text "Rosso", code text "R" and code number 3 search RIF1 = 3; with code number 0
    // they search RIF2 = "R"; with the code text empty as well they search the text. If all are
    // empty, RIF1 = 0 is searched.
    if (!text.isEmpty()) {
      condition = column + " = ?";
      value = text;
    }
    if (!codeText.isEmpty()) {
      condition = QStringLiteral("RIF2 = ?");
      value = codeText;
    }
    if (codeNumber > 0 || (text.isEmpty() && codeText.isEmpty())) {
      condition = QStringLiteral("RIF1 = ?");
      value = codeNumber;
    }
    s.RsDizForm = dictionaryQuery("SELECT " + column +
                                      ", RIF1, RIF2 FROM tbControlli WHERE CATEGORIA = ? AND " +
                                      condition + " ORDER BY NUMERO",
                                  {category, value});
    const Recordset::Ptr rs = s.RsDizForm;
    if (rs->eof()) return QString();
    // The arguments change only from here on, after a row is known to exist. A row whose text is
    // null also returns an empty string, so "*" in `text` is what tells it from a missing row.
    text = QStringLiteral("*");
    const QVariant rif2 = rs->field(2).Value();
    if (!rif2.isNull()) codeText = rif2.toString();
    // A null RIF1 converts to 0.
    codeNumber = rs->field(1).Value().toInt();
    const QVariant found = rs->field(0).Value();
    return found.isNull() ? QString() : found.toString();
  } catch (const std::exception& e) {
    reportFailure(e, QStringLiteral("Sect. ElabLingArt()"));
  }
  return QString();
}

namespace {

// One entry of a coded list: its integer code and its texts, Italian first, trimmed.
struct CodedEntry {
  int code = 0;
  QString texts[4];
  // Blank texts are skipped, so a missing translation never matches. The caller passes `text`
  // already trimmed, as the stored texts are.
  bool names(const QString& text) const {
    for (const QString& t : texts)
      if (!t.isEmpty() && t.compare(text, Qt::CaseInsensitive) == 0) return true;
    return false;
  }
  // The text in the user's language, the Italian one where that language has none.
  QString shown() const {
    const QString column = languageColumn();
    // The last digit of the column name gives the index: "STRINGA3" gives 2, so texts[2]. Index 0
    // fails the `at > 0` test and ends at the same Italian text.
    const int at = column.right(1).toInt() - 1;
    return at > 0 && at < 4 && !texts[at].isEmpty() ? texts[at] : texts[0];
  }
};

// Reads the whole list in NUMERO order, which is why the first match wins in the functions below.
// The rows stay in a local recordset, so RsDizForm is not disturbed. An unreadable dictionary
// gives an empty list, and a failure midway gives the entries read so far.
std::vector<CodedEntry> codedEntries(int category) {
  std::vector<CodedEntry> out;
  if (!dictionaryReadable()) return out;
  try {
    const Recordset::Ptr rs =
        dictionaryQuery(QStringLiteral("SELECT RIF1, STRINGA1, STRINGA2, STRINGA3, STRINGA4 "
                                       "FROM tbControlli WHERE CATEGORIA = ? ORDER BY NUMERO"),
                        {category});
    for (; !rs->eof(); rs->MoveNext()) {
      CodedEntry e;
      e.code = rs->field(0).Value().toInt();
      // The array follows the SELECT order: field 1 is STRINGA1 and goes to texts[0], up to field
      // 4 in texts[3].
      for (int c = 0; c < 4; ++c) e.texts[c] = rs->field(c + 1).Value().toString().trimmed();
      out.push_back(e);
    }
  } catch (const std::exception& e) {
    reportFailure(e, QStringLiteral("Sect. ElabLingArt()"));
  }
  return out;
}

std::optional<CodedEntry> codedEntryNamed(int category, const QString& text) {
  // A blank text returns before the list is read, so it names no entry and costs no query.
  const QString wanted = text.trimmed();
  if (wanted.isEmpty()) return std::nullopt;
  // An entry without its Italian text has no stored form.
  for (const CodedEntry& e : codedEntries(category))
    if (!e.texts[0].isEmpty() && e.names(wanted)) return e;
  return std::nullopt;
}

}  // namespace

// Entries sharing the code all contribute. Texts differing only in case count as one, and the
// first spelling met is kept.
QStringList CodedTexts(int category, int code) {
  QStringList out;
  for (const CodedEntry& e : codedEntries(category))
    if (e.code == code)
      for (const QString& t : e.texts)
        if (!t.isEmpty() && !out.contains(t, Qt::CaseInsensitive)) out << t;
  return out;
}

// A blank value is never a match, and neither is anything while the dictionary cannot be read,
// because the list of texts is then empty.
bool IsCodedText(int category, int code, const QString& stored) {
  const QString t = stored.trimmed();
  return !t.isEmpty() && CodedTexts(category, code).contains(t, Qt::CaseInsensitive);
}

QString CodedStored(int category, int code) {
  // An entry with the right code but no Italian text is passed over, and the search goes on to a
  // later one with the same code.
  for (const CodedEntry& e : codedEntries(category))
    if (e.code == code && !e.texts[0].isEmpty()) return e.texts[0];
  return QString();
}

QString CodedStoredOf(int category, const QString& text) {
  const std::optional<CodedEntry> e = codedEntryNamed(category, text);
  return e ? e->texts[0] : text.trimmed();
}

// A text that names no entry comes back exactly as it was given, spaces included, whereas
// CodedStoredOf() trims it.
QString CodedShown(int category, const QString& stored) {
  const std::optional<CodedEntry> e = codedEntryNamed(category, stored);
  return e ? e->shown() : stored;
}

int CodedCode(int category, const QString& text) {
  const std::optional<CodedEntry> e = codedEntryNamed(category, text);
  return e ? e->code : -1;
}

int FindCoded(const QComboBox* combo, int category, const QString& stored) {
  if (!combo) return -1;
  // The items are searched first, so the dictionary is read only when the stored text is not
  // directly in the list.
  const int at = ui::findStored(combo, stored);
  if (at >= 0 || stored.trimmed().isEmpty()) return at;
  // Written in another language: the item of the entry it names.
  const std::optional<CodedEntry> e = codedEntryNamed(category, stored);
  return e ? ui::findStored(combo, e->texts[0]) : -1;
}

bool SelectCoded(QComboBox* combo, int category, const QString& stored) {
  const int at = FindCoded(combo, category, stored);
  // The index is set only for a real position; passing -1 to setCurrentIndex() would clear the
  // selection instead of leaving it alone.
  if (at < 0) return false;
  combo->setCurrentIndex(at);
  return true;
}

// `column` goes into the condition as it stands, so it must be a valid column name; only the texts
// are quoted. An entry with the texts "Aperto" and "Open" gives an IN list of two literals, and a
// stored row matches whichever language it was written in.
QString CodedCondition(const QString& column, int category, const QString& text) {
  const std::optional<CodedEntry> e = codedEntryNamed(category, text);
  if (!e) return column + QStringLiteral(" = ") + db::sql::quoteText(text.trimmed());
  QStringList texts;
  for (const QString& t : CodedTexts(category, text)) texts << db::sql::quoteText(t);
  return column + QStringLiteral(" IN (") + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The result is never an empty list: codedEntryNamed() returns only entries with an Italian text,
// and an unknown text is returned itself. Duplicates are removed with case taken into account,
// unlike in the overload that takes a code.
QStringList CodedTexts(int category, const QString& text) {
  const std::optional<CodedEntry> e = codedEntryNamed(category, text);
  if (!e) return {text.trimmed()};
  QStringList texts;
  for (const QString& t : e->texts)
    if (!t.isEmpty()) texts << t;
  texts.removeDuplicates();
  return texts;
}

void ShowCodedColumn(ui::DataGridColumn* column, int category) {
  if (!column) return;
  // Keys are upper-cased so that spellings differing in case share one entry. When two entries
  // share a text the first in NUMERO order keeps it, the same choice codedEntryNamed() makes.
  QHash<QString, QString> shown;
  for (const CodedEntry& e : codedEntries(category))
    if (!e.texts[0].isEmpty())
      for (const QString& t : e.texts)
        if (!t.isEmpty() && !shown.contains(t.toUpper())) shown.insert(t.toUpper(), e.shown());
  column->setShownTexts(shown);
}

QString ElabLingMod(const std::shared_ptr<Connection>& connection, int moduleNumber,
                    const QString& moduleLetter, const QString& italianText) {
  // Italian users get their text back before the connection is looked at, so a null connection
  // matters only for other languages.
  if (session().Dizionario == QLatin1String("Default")) return italianText;
  try {
    if (!connection)
      throw db::DbError(db::DbErrorKind::Other, db::err::ObjectClosed,
                        QStringLiteral("Operation is not allowed when the object is closed."),
                        QStringLiteral("Zumel"));
    // The statement runs on the caller's database, not on CnDizion, so it does not depend on
    // DizionAperto. The Italian text is part of the key and must match the stored one.
    const Recordset::Ptr rs =
        dictionaryQuery(connection->ConnectionString(),
                        "SELECT " + languageColumn() +
                            " FROM tbModuli WHERE MODD = ? AND CNT1 = ? AND STRINGA1 = ?",
                        {moduleNumber, moduleLetter, italianText});
    // Only a missing row shows the box; a row whose translation is null gives an empty text
    // silently.
    if (rs->eof()) {
      const QString message = DizionMsg(10);
      ui::Dialogs::msgBox(message + kCrLf + kCrLf + "[ ElabLingMod() -> Mod." +
                              QString::number(moduleNumber) + " Cnt1 = '" + moduleLetter +
                              "' Ref. '" + italianText + "']",
                          ui::vbOKOnly + ui::vbInformation, QStringLiteral("Zumel"));
      return QString();
    }
    const QVariant v = rs->field(0).Value();
    return v.isNull() ? QString() : v.toString();
  } catch (const std::exception& e) {
    reportFailure(e, QStringLiteral("Sect. ElabLingMod()"));
  }
  return QString();
}

// ---- Long texts ----------------------------------------------------------------------------

void DizionMemo(int& number, QString& text) {
  Session& s = session();
  if (!dictionaryReadable()) return;
  // The code follows the user's language name, not the column digit.
  int code = 21;
  const QString language = s.Dizionario.trimmed();
  if (language == QLatin1String("English"))
    code = 22;
  else if (language == QLatin1String("Spanish"))
    code = 23;
  else if (language == QLatin1String("Arabic"))
    code = 24;
  // The codes are the column digits plus 20: English is 22, and 22 - 20 gives STRINGA2. An
  // unrecognised language name keeps 21 and reads STRINGA1.
  const QString column = "STRINGA" + QString::number(code - 20);
  // `number` carries the key in and the language code out, so the key is saved before it is
  // overwritten. The code is returned even when the row is missing or the query fails.
  const int key = number;
  number = code;
  try {
    s.RsDizMemo =
        dictionaryQuery("SELECT NUMERO, " + column + " FROM tbMemo WHERE NUMERO = ?", {key});
    if (s.RsDizMemo->eof()) return;
    // The incoming `text` selects the behaviour, so a caller that wants the text back must pass
    // something non-empty. In the other branch the recordset is already on its single row, as
    // showNotes() needs.
    if (text.isEmpty()) {
      showNotes(s.RsDizMemo, column, code);
    } else {
      const QVariant v = s.RsDizMemo->field(1).Value();
      text = v.isNull() ? QString() : v.toString();
    }
  } catch (const std::exception& e) {
    reportFailure(e, QString());
  }
}

// ---- Weekday and month names -----------------------------------------------------------

QString MonthDayName(int category, int number) {
  Session& s = session();
  try {
    // The country decides here, not the user's language: an Italian installation takes the system
    // names even for an English-speaking user.
    if (isItaly()) {
      const QLocale locale = QLocale::system();
      if (category == 94) {
        if (number < 1 || number > 7)
          throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
        // Day 1 is Sunday here, Monday for the locale.
        return locale.dayName(number == 1 ? 7 : number - 1, QLocale::LongFormat);
      }
      if (category == 95) {
        if (number < 1 || number > 12)
          throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
        QString name = locale.monthName(number, QLocale::LongFormat);
        // Turns "gennaio" into "Gennaio". The emptiness test comes first because an empty name has
        // no first character to change.
        if (!name.isEmpty()) name[0] = name[0].toUpper();
        return name;
      }
      return QString();
    }

    // A connection of its own, closed before returning.
    Connection::Ptr cn;
    Recordset::Ptr none;
    if (ApriDBAdo(nullptr, nullptr, s.PathAltro + QStringLiteral("DIZIONARI.mdf"), QString(), cn,
                  none) != 0)
      return QString();
    // Closes the connection on every way out after this point, exceptions included. It refers to
    // `cn`, so it must be declared after it. Errors from Close() are swallowed because an
    // exception leaving a destructor would end the program.
    struct CloseAtEnd {
      Connection::Ptr& c;
      ~CloseAtEnd() {
        try {
          if (c && c->isOpen()) c->Close();
        } catch (...) {
        }
      }
    } closeAtEnd{cn};
    auto rs = Recordset::create();
    // This recordset stays attached to `cn`, unlike those from dictionaryQuery(), so it has to be
    // read and closed while the connection is open.
    rs->Open("SELECT " + languageColumn() +
                 " FROM tbControlli WHERE CATEGORIA = ? AND RIF1 = ? ORDER BY NUMERO",
             cn, db::adOpenForwardOnly, db::adLockReadOnly, {category, number});
    if (rs->eof()) {
      // The rows are released before the box waits for the user. Message 631 comes through
      // CnDizion, so it is the fixed text when the dictionary is not open.
      rs->Close();
      const QString message = DizionMsg(631);
      ui::Dialogs::msgBox(message, ui::vbOKOnly + ui::vbInformation, QStringLiteral("Zumel"));
      return QString();
    }
    // The value is taken out before Close(), since the field can no longer be read afterwards.
    const QVariant v = rs->field(0).Value();
    rs->Close();
    return v.isNull() ? QString() : v.toString();
  } catch (const std::exception& e) {
    reportFailure(e, QStringLiteral("Sect. MonthDayName()"));
  }
  return QString();
}

namespace dizionlang {

bool isItaly() { return session().IsoPaese.trimmed().toUpper() == QLatin1String("IT"); }

// Callers paste the result into SQL, so it must be one of the four column names. Anything but a
// single digit from 1 to 4, such as "5", "12" or an empty value, gives STRINGA1.
QString languageColumn() {
  const QString c = session().ColLingua.trimmed();
  if (c.size() == 1 && c[0] >= QLatin1Char('1') && c[0] <= QLatin1Char('4')) return "STRINGA" + c;
  return QStringLiteral("STRINGA1");
}

bool pointerIsArrow() {
  // Qt returns null when no override cursor is set, which counts as the normal arrow.
  const QCursor* c = QGuiApplication::overrideCursor();
  return !c || c->shape() == Qt::ArrowCursor;
}

}  // namespace dizionlang

}  // namespace core
