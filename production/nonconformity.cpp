/*
 * Finds or creates today's quality record for a caller's document and shows it in a register
 * window that a registered factory builds. contextOf turns the context number and the caller's
 * header and rows into an NcContext, whose condition finds an existing record and whose fields
 * fill a new one. ApriNonConf runs those checks, queries, asks before creating, and hands the
 * still open recordset to ApriRegNonConf, which prepares the window, shows it and destroys it. The
 * factory is the only state kept here between calls, and it also decides whether the opener is
 * available.
 */
#include "production/nonconformity.h"

#include <QComboBox>
#include <QPushButton>
#include <QVariantList>
#include <algorithm>
#include <tuple>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// A function-local static is built on first use, so a factory can be registered at any point of
// start-up.
NonConformityRegisterFactory& registerFactory() {
  static NonConformityRegisterFactory f;
  return f;
}

// The order matters: bof and eof are asked only of a recordset that exists and is open.
bool ncOnRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

// Returns 0 without a current row, so the checks in contextOf treat a missing row and a missing
// code alike.
qlonglong ncNumber(const db::RecordsetPtr& rs, const char* field) {
  return ncOnRow(rs) ? rs->field(QLatin1String(field)).toLongLong() : 0;
}
QString ncText(const db::RecordsetPtr& rs, const char* field) {
  return ncOnRow(rs) ? rs->field(QLatin1String(field)).toString().trimmed() : QString();
}

// What a context fixes: today's record's condition and the fields of a new one.
struct NcContext {
  // Each ? takes the entry of params at the same position; ApriNonConf appends one more condition,
  // on DTAPERT, and its value last.
  QString condition;
  QVariantList params;
  QList<std::pair<const char*, QVariant>> fields;
  QString noteWord;
  QString questionText;
  QString article;  // the row's article code, when the context names one
};

// With `listed` the message is followed by texts 1137 and 1138 in brackets, as examples of what is
// missing.
void infoBox(int message, bool listed) {
  QString t = core::DizionMsg(message);
  if (listed)
    t += QStringLiteral(" (") + core::DizionMsg(1137) + QStringLiteral(", ") +
         core::DizionMsg(1138) + QStringLiteral(", ...)");
  ui::Dialogs::msgBox(t, ui::vbInformation, ui::Dialogs::programTitle());
}

// The context's checks and fields; false after its message.
bool contextOf(int context, const db::RecordsetPtr& h, const db::RecordsetPtr& r, NcContext& c) {
  // These contexts read the rows as well as the header, so they need a current row; 3, 5 and 15
  // work from the header alone.
  const bool needsRow =
      context == 4 || context == 9 || context == 10 || context == 16 || context == 20;
  if (needsRow && !ncOnRow(r)) {
    infoBox(5, true);
    return false;
  }
  const QString centres = QStringLiteral(" (") + core::DizionMsg(1137) + QStringLiteral("): ");
  switch (context) {
    case 3:
    case 15: {
      if (ncNumber(h, "CODICE_CF") == 0) {
        infoBox(290, false);
        return false;
      }
      // TIPONC1 = 1 matches what ApriNonConf stores for contexts 3 and 15, so a record opened here
      // is found again the same day.
      c.condition = QStringLiteral("RIFCOMM = ? AND CODICE_CF = ? AND TIPONC1 = 1");
      c.params = {ncNumber(h, "NUMERO_DOC"), ncNumber(h, "CODICE_CF")};
      c.fields = {{"RIFCOMM", ncNumber(h, "NUMERO_DOC")},
                  {"CODICE_CF", ncNumber(h, "CODICE_CF")},
                  {"NOMINATIVO", ncText(h, "NOMIN_CF")}};
      c.noteWord = core::DizionMsg(context == 3 ? 1018 : 1335);
      c.questionText = QStringLiteral(" (") + c.noteWord + QLatin1Char(')');
      return true;
    }
    case 4:
    case 5: {
      // A launch's record keeps the launch in CODLANC: today's is found by it.
      const db::RecordsetPtr from = context == 4 ? r : h;
      // The launch comes from the header in both contexts; only the work centre and the operator
      // come from the row in context 4 and from the header in context 5.
      const qlonglong launch = ncNumber(h, "CODLANC");
      const qlonglong centre = ncNumber(from, "CODICE_CC");
      if (launch == 0 || centre == 0 || (context == 5 && ncNumber(h, "CODNOM") == 0)) {
        infoBox(99, true);
        return false;
      }
      c.noteWord = core::DizionMsg(1605);
      c.condition = QStringLiteral("CODLANC = ? AND CODCENTROC = ? AND NOTE LIKE ?");
      // The pattern must match the start of the note ApriNonConf writes: text 1249, a blank, then
      // noteWord. If one wording changes without the other, today's record is no longer found and
      // a second one is offered.
      const QString note = core::DizionMsg(1249) + QLatin1Char(' ') + c.noteWord + QLatin1Char('%');
      c.params = {launch, centre, note};
      c.fields = {
          {"CODLANC", launch}, {"CODCENTROC", centre}, {"CODICE_OPER", ncNumber(from, "CODNOM")}};
      if (context == 5) c.fields.append({"FLAGALERT", 1});
      c.questionText = centres + ncText(from, "DESCRIZ_CC");
      if (context == 4) c.article = ncText(r, "CODICE");
      return true;
    }
    case 9:
    case 10:
    case 16: {
      if (ncNumber(r, "CODCENTRO") == 0 || ncNumber(r, "CODICE_OPER") == 0) {
        infoBox(99, true);
        return false;
      }
      // Contexts 9, 10, 16 and 20 search by job order and work centre alone, so a record opened
      // from one of them is also found from the others on the same day.
      c.condition = QStringLiteral("RIFCOMM = ? AND CODCENTROC = ?");
      c.params = {ncNumber(h, "NUMERO_DOC"), ncNumber(r, "CODCENTRO")};
      c.fields = {
          {"RIFCOMM", ncNumber(h, "NUMERO_DOC")},      {"CODCENTROC", ncNumber(r, "CODCENTRO")},
          {"CODICE_OPER", ncNumber(r, "CODICE_OPER")}, {"CODICE_CF", ncNumber(h, "CODICE_CF")},
          {"NOMINATIVO", ncText(h, "NOMIN_CF")},       {"CODICE", ncText(r, "CODICE")}};
      // Contexts 5 and 10 are the alert variants: they set FLAGALERT, add a line to the note and
      // get a reduced register window.
      if (context == 10) c.fields.append({"FLAGALERT", 1});
      c.noteWord = core::DizionMsg(context == 16 ? 1407 : 1042);
      c.questionText = centres + ncText(r, "DESCRIZION");
      c.article = ncText(r, "CODICE");
      return true;
    }
    case 20: {
      if (ncNumber(h, "WORKCENTER1") == 0) {
        infoBox(99, true);
        return false;
      }
      // Here the roles are swapped against contexts 9, 10 and 16: the job order comes from the row
      // and the work centre from the header.
      c.condition = QStringLiteral("RIFCOMM = ? AND CODCENTROC = ?");
      c.params = {ncNumber(r, "NUMERO_DOC"), ncNumber(h, "WORKCENTER1")};
      c.fields = {{"RIFCOMM", ncNumber(r, "NUMERO_DOC")},
                  {"CODCENTROC", ncNumber(h, "WORKCENTER1")},
                  {"CODICE_OPER", ncNumber(r, "CODICE_OPER")}};
      c.noteWord = core::DizionMsgFrm(8664, QStringLiteral("tbForm")) + QLatin1Char('/') +
                   core::DizionMsg(1042);
      c.questionText = centres + ncText(r, "DESCRIZION");
      return true;
    }
    default:
      return false;
  }
}

// Opens a connection to one database of the company folder, with no query; null when ApriDBAdo
// reports anything but 0.
db::ConnectionPtr catalog(const QString& name) {
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + name, QString(), cn, none) != 0)
    return nullptr;
  return cn;
}

}  // namespace

void registerNonConformityRegister(NonConformityRegisterFactory factory) {
  // The factory is stored before the refresh, because the opener's availability test reads it.
  registerFactory() = std::move(factory);
  core::refreshOpenerAvailability();
}

bool nonConformityRegisterAvailable() { return static_cast<bool>(registerFactory()); }

bool ApriNonConf(int context, QObject* caller, const db::RecordsetPtr& header,
                 const db::RecordsetPtr& rows, const QString& year, const QString& prompt) {
  ui::setHourglass();
  if (!nonConformityRegisterAvailable()) {
    ui::restorePointer();
    ui::Dialogs::msgBox(core::DizionMsg(131) + QStringLiteral(" (") +
                        core::DizionMsgFrm(9118, QStringLiteral("tbForm")) + QLatin1Char(')'));
    return false;
  }
  // The context is checked before any database is opened, so an incomplete row or header costs
  // only its message.
  NcContext c;
  const bool checked = contextOf(context, header, rows, c);
  ui::restorePointer();
  if (!checked) return false;
  const core::Session& s = core::session();
  // The last two digits name the year's table: "2024" gives "24" and so tbXNC24.
  const QString yy = year.trimmed().right(2);
  return core::runProcedure(
      QString(),
      [&] {
        const db::ConnectionPtr produz = catalog(QStringLiteral("PRODUZ.mdf"));
        if (!produz) return false;
        auto record = db::Recordset::create();
        // Only records opened on the login date count; an older one for the same context does not
        // stop a new one. The recordset is updatable because a new record is written through it.
        record->Open(QStringLiteral("SELECT * FROM tbXNC") + yy + QStringLiteral(" WHERE ") +
                         c.condition + QStringLiteral(" AND DTAPERT = ? ORDER BY NUMREG"),
                     produz, db::adOpenKeyset, db::adLockOptimistic,
                     c.params + QVariantList{s.DataLogin});
        QString description;
        // The article is looked up before the question, so an unknown code stops the command even
        // when today's record exists. In context 4 this is only a check, since CODICE is not among
        // its fields and the description is not stored.
        if (!c.article.isEmpty()) {
          const db::ConnectionPtr articoli = catalog(QStringLiteral("ARTICOLI.mdf"));
          if (!articoli) return false;
          auto article = db::Recordset::create();
          article->Open(QStringLiteral("SELECT DESCRIZION FROM tbArticoli WHERE CODICE = ?"),
                        articoli, db::adOpenStatic, db::adLockReadOnly, {c.article});
          if (article->eof()) {
            ui::Dialogs::msgBox(core::DizionMsg(250));
            return false;
          }
          description = article->field(QStringLiteral("DESCRIZION")).toString();
        }
        if (record->eof()) {
          const QString question = core::DizionMsg(126) + core::kCrLf + core::kCrLf + prompt +
                                   c.questionText + QLatin1Char('!');
          if (ui::Dialogs::msgBox(question, ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
            return false;
          int lock = 0;
          // A result other than 0 ends the command before any field is written.
          if (core::BlockDBAdo(2, record, QString(), lock) != 0) return false;
          const bool document = context == 3 || context == 15;
          record->field(QStringLiteral("DTAPERT")) = s.DataLogin;
          record->field(QStringLiteral("TIPONC")) = core::CodedStored(330, document ? 1 : 0);
          record->field(QStringLiteral("GRAVIT")) = core::CodedStored(20, 0);
          record->field(QStringLiteral("PRIORITA")) = core::CodedStored(25, 4);
          record->field(QStringLiteral("TIPONC1")) = document ? 1 : 2;
          record->field(QStringLiteral("TRATTNC")) = 5;
          // The context's fields come after the fixed defaults, so a context that names the same
          // field wins.
          for (const auto& [field, value] : c.fields) record->field(QLatin1String(field)) = value;
          if (c.fields.end() != std::find_if(c.fields.begin(), c.fields.end(), [](const auto& f) {
                return QLatin1String(f.first) == QLatin1String("CODICE");
              }))
            record->field(QStringLiteral("DESCRIZION")) = description;
          // Built from the login date, not from `year`: a date ending in "24" gives 2024.
          const QString openingYear = QStringLiteral("20") + s.DataLogin.right(2);
          record->field(QStringLiteral("RIFCOMMANNO")) = openingYear.toInt();
          // Read back from the record because only some contexts set RIFCOMM. The note of a
          // launch, contexts 4 and 5, carries no job-order number.
          const QVariant rif = record->field(QStringLiteral("RIFCOMM")).Value();
          QString note =
              core::DizionMsg(1249) + QLatin1Char(' ') + c.noteWord + QLatin1Char(' ') +
              core::DizionMsg(952) +
              (rif.isNull() || context == 4 || context == 5 ? QString() : rif.toString());
          if (context == 5 || context == 10) note += core::kCrLf + core::DizionMsg(1212);
          record->field(QStringLiteral("NOTE")) = note;
          record->Update();
        }
        // The window gets no parent: ApriRegNonConf takes it over and deletes it. The recordset is
        // closed only afterwards, since the preparation reads its NUMREG and its connection.
        NonConformityRegister* window = registerFactory()(nullptr);
        ApriRegNonConf(context, window, year, caller, record);
        record->Close();
        return true;
      },
      false);
}

void ApriRegNonConf(int context, NonConformityRegister* w, const QString& year, QObject* caller,
                    const db::RecordsetPtr& record) {
  if (!w) return;
  const core::Session& s = core::session();
  const QString yy = year.trimmed().right(2);
  // An early return inside this body skips only the rest of the preparation and the showing; the
  // clean-up below still runs.
  core::runProcedure(QString(), [&] {
    ui::Hourglass hourglass;
    core::formAperti().Add(w, QStringLiteral("Tremilacento"));
    w->setProperty("Tag", QStringLiteral("Non Conformità e Reclami"));
    w->setWindowTitle(core::DizionMsg(1604) + QStringLiteral("  '") + yy);
    // Tools are looked up in the first band, or under the default band name when the bar has none.
    const QString band =
        w->ActiveBar21->bands().isEmpty() ? core::kBand : w->ActiveBar21->bands().first()->name();
    auto tool = [&](int id) { return w->ActiveBar21->toolById(band, id); };
    if (context > 2)
      if (ui::Tool* t = tool(5)) {
        t->setText(year);
        t->setVisible(true);
      }
    // Tool 8 appears only in the alert contexts, and only when the caller has a non-empty
    // AlertEmail property.
    if ((context == 5 || context == 10) && caller &&
        !caller->property("AlertEmail").toString().isEmpty())
      if (ui::Tool* t = tool(8)) t->setVisible(true);
    core::DizionCmbBx(20, 1, w->Combo2);
    core::DizionCmbBx(25, 1, w->Combo3);
    core::DizionCmbBx(30, 1, w->Combo1);
    const QString articoli = s.PathDitta + QStringLiteral("ARTICOLI.mdf");
    const QString produz = s.PathDitta + QStringLiteral("PRODUZ.mdf");
    // WHERE 1 = 0 gives the first two lists their columns without rows; types and causes are
    // loaded in full. If one of the four fails to open, the register is not shown.
    const std::tuple<db::DataControl*, const QString*, const char*> lookups[] = {
        {w->DatRep, &articoli, "SELECT CODICE FROM tbCC WHERE 1 = 0"},
        {w->DatOp, &articoli, "SELECT CODICE FROM tbOperat WHERE 1 = 0"},
        {w->DatTipo, &produz, "SELECT CODICE, DESCRIZIONE FROM tbXTipo ORDER BY CODICE"},
        {w->DatCausa, &produz, "SELECT CODICE, DESCRIZIONE FROM tbXCause ORDER BY CODICE"}};
    for (const auto& [data, path, sql] : lookups) {
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(w, data, *path, QLatin1String(sql), cn, rs) != 0) return;
    }
    // The register opens on the given record alone.
    const qlonglong numreg = record->field(QStringLiteral("NUMREG")).toLongLong();
    w->StrAdo0 = QStringLiteral("*");
    // For year 2024 and NUMREG 17 this reads: SELECT * FROM tbXNC24 WHERE NUMREG = 17 ORDER BY
    // NUMREG DESC.
    w->SqlFAD0 = QStringLiteral("SELECT * FROM tbXNC") + yy + QStringLiteral(" WHERE NUMREG = ") +
                 QString::number(numreg) + QStringLiteral(" ORDER BY NUMREG DESC");
    {
      // Unlike the lookups above, this call is handed the record's own connection.
      db::ConnectionPtr cn = record->ActiveConnection();
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(w, w->DatNC, produz, w->SqlFAD0, cn, rs) != 0) return;
    }
    for (int id : {0, 1, 5})
      if (ui::Tool* t = tool(id)) t->setVisible(false);
    // The alert variants hide tabs 1 and 2 and four buttons; each is tested because a register may
    // leave these members null.
    if (context == 5 || context == 10) {
      if (w->SSTab1)
        for (int tab : {1, 2}) w->SSTab1->setTabVisible(tab, false);
      for (QPushButton* b : {w->Command6, w->Command1, w->Command3, w->Command8})
        if (b) b->setVisible(false);
    }
    w->OnOff(false);
    // The years of the job orders' rows up to the given one (two-digit names compare as text).
    core::ELabAnnTbs(QStringLiteral("COMMESSE"),
                     QStringLiteral("SubString(Name, 1, 6) = 'tbComm' AND LENGTH(Name) = 8 AND "
                                    "SubString(Name, 7, 2) <= ") +
                         db::sql::quoteText(yy));
    if (w->Combo7)
      for (const QString& y : s.AnniTab)
        if (!y.isEmpty()) w->Combo7->addItem(y);
    core::DizionForm(1, w->objectName(), w);
    // The hourglass object lives until the body ends, so the pointer is restored by hand before
    // the window takes over.
    ui::restorePointer();
    core::VisFinest(nullptr, w, 99, s.PathImmagini + QStringLiteral("Icon36.gif"));
  });
  // Closed, or stopped by an error: the register leaves FormAperti with its unloading.
  if (core::formAperti().find(QStringLiteral("Tremilacento")) == w)
    core::formAperti().Remove(QStringLiteral("Tremilacento"));
  // Unloading needs the live window, so it comes after the removal from the list and before the
  // delete.
  w->Form_Unload();
  // The register's recordsets end with it, so that nothing keeps reading the year's table.
  delete w;
}

void registerNonConformity() {
  core::registerOpener(
      QStringLiteral("ApriNonConf"),
      [](QVariantList& args) {
        const bool shown = ApriNonConf(args.value(0).toInt(), args.value(1).value<QObject*>(),
                                       args.value(2).value<db::RecordsetPtr>(),
                                       args.value(3).value<db::RecordsetPtr>(),
                                       args.value(4).toString(), args.value(5).toString());
        while (args.size() < 6) args << QVariant();
        args << (shown ? -1 : 0);
      },
      [] { return nonConformityRegisterAvailable(); });
}

}  // namespace production
