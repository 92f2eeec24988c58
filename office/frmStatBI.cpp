/*
 * Shows the catalogue of analyses (tbBI) and opens for the current row just the filters that its
 * PAR_ fields ask for. Business_Intelligence is the way in: it checks the user's right, turns away
 * a second window, then opens the catalogue and the category lists. A move in DatBI leads to
 * ElabOpt1234, which takes the analysis number from RIFBI, resets the filters and ends in
 * showQueryText. The search boxes and the "Sw" list re-query the same DatBI. "Run" hands the
 * window to ElabProces, and Text1 is the log that logLine extends and printLog prints.
 */
#include "office/frmStatBI.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/session/settingsfile.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "office/analyses.h"
#include "office/docoffice.h"
#include "office/manuals.h"
#include "pickers/docnote.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace office {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

const QString kWindowName = QStringLiteral("frmStatBI");
// The key in FormAperti, used by the opener and by unload. kWindowName is a different thing: the
// dictionary takes it, and the search for an open window compares it.
const QString kWindowKey = QStringLiteral("Milledieci");
// Serves twice: as the last entry of "Sw", and as the caption by which Business_Intelligence picks
// the toolbar band "Contratti".
const QString kEdition = QStringLiteral("@/Zumel QZ");

// The tools of ActiveBar21 in their order: name, caption, tooltip, type, identifier.
struct BiTool {
  const char* name;
  const char* caption;
  const char* toolTip;
  ui::ToolType type;
  // toolById finds a tool by this number: 2, 4 and 5 are used below for "Stampa", "Run" and
  // "Config.". The number does not follow the position in the bar.
  int id;
};
constexpr BiTool kBiTools[] = {
    {"Run", "Esegui", "Estrae dati su file Microsoft Excel", ui::ToolType::Button, 4},
    {"Simulazione", "Simul.", "Esclude istanza Excel® ...", ui::ToolType::Check, 8},
    {"SQL", "SQL", "Anche query ... (su Monitor)", ui::ToolType::Check, 7},
    {"Demo", "Demo", "Alcuni esempi di Business Intelligence", ui::ToolType::Button, 9},
    {"Anteprima", "Anteprima   ", "", ui::ToolType::Button, 1},
    {"Sw", "Sw", "", ui::ToolType::Combo, 6},
    {"Stampa", "Stampa", "", ui::ToolType::Button, 2},
    {"Config.", "Config.", "Configura programmi per aprire gli Allegati", ui::ToolType::Button, 5},
    {"Uscita", "Uscita", "Uscita (Esc)", ui::ToolType::Button, 0},
};

// The catalogue sections of "Sw": entry 4 is this edition's.
const QStringList kSections = {QStringLiteral("Sw 0"), QStringLiteral("Sw 1 + 2"),
                               QStringLiteral("Sw 2"), QStringLiteral("Sw 3"), kEdition};

// The grid's columns: caption and field.
struct BiColumn {
  const char* caption;
  const char* field;
};
// The position is the column number that the edit handlers test: 2 NOTE, 3 DATA, 4 ORD, 5 MAXREC.
// Reordering the rows here means changing those tests.
constexpr BiColumn kBiColumns[] = {{"Rif.", "RIFBI"},   {"Business Intelligence", "BI"},
                                   {"Note", "NOTE"},    {"Data", "DATA"},
                                   {"Ordinam.", "ORD"}, {"Max. Rec.", "MAXREC"}};

// January has index 0 and December 11, the pair that Form_Load selects to cover the whole year.
const QStringList kMonths = {
    QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
    QStringLiteral("Aprile"),  QStringLiteral("Maggio"),   QStringLiteral("Giugno"),
    QStringLiteral("Luglio"),  QStringLiteral("Agosto"),   QStringLiteral("Settembre"),
    QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};

// Null and text that is not a number count as no, and any number but zero as yes, so both 1 and -1
// switch a filter on.
bool truthOf(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

// Zero comes last, so the index is not the digit: index 0 is "1", index 8 is "9" and index 9 is
// "0".
QStringList digitItems() {
  QStringList out;
  for (int i = 1; i <= 9; ++i) out << QString::number(i);
  out << QStringLiteral("0");
  return out;
}

// The words that begin a join clause, those that would start a second statement or write, and
// those that end the clause outside any parenthesis.
const QStringList kJoinWords = {QStringLiteral("INNER"), QStringLiteral("LEFT"),
                                QStringLiteral("RIGHT"), QStringLiteral("FULL"),
                                QStringLiteral("CROSS"), QStringLiteral("JOIN")};
// Compared with whole words in upper case and at any depth of parentheses: "update" is refused, a
// column named UPDATED is not.
const QStringList kForbiddenWords = {
    QStringLiteral("INSERT"),  QStringLiteral("UPDATE"),   QStringLiteral("DELETE"),
    QStringLiteral("MERGE"),   QStringLiteral("DROP"),     QStringLiteral("ALTER"),
    QStringLiteral("CREATE"),  QStringLiteral("TRUNCATE"), QStringLiteral("ATTACH"),
    QStringLiteral("DETACH"),  QStringLiteral("PRAGMA"),   QStringLiteral("EXEC"),
    QStringLiteral("EXECUTE"), QStringLiteral("CALL"),     QStringLiteral("GRANT"),
    QStringLiteral("REVOKE"),  QStringLiteral("COPY"),     QStringLiteral("INTO"),
    QStringLiteral("SET"),     QStringLiteral("VACUUM"),   QStringLiteral("BEGIN"),
    QStringLiteral("COMMIT"),  QStringLiteral("ROLLBACK"), QStringLiteral("DECLARE")};
// These count only outside parentheses, so a joined sub-select may have its own SELECT, FROM and
// WHERE.
const QStringList kOuterClauseWords = {
    QStringLiteral("SELECT"),    QStringLiteral("FROM"),  QStringLiteral("WHERE"),
    QStringLiteral("UNION"),     QStringLiteral("GROUP"), QStringLiteral("ORDER"),
    QStringLiteral("HAVING"),    QStringLiteral("LIMIT"), QStringLiteral("EXCEPT"),
    QStringLiteral("INTERSECT"), QStringLiteral("WITH"),  QStringLiteral("OFFSET")};

// The category lists: the description shown, the code as the item's data.
void fillList(QComboBox* combo, const db::RecordsetPtr& rs) {
  // Cleared before the test, so a list that did not open leaves an empty box and not the former
  // entries.
  combo->clear();
  if (!rs || !rs->isOpen()) return;
  const int code = rs->fields().indexOf(QStringLiteral("CODICE"));
  const int text = rs->fields().indexOf(QStringLiteral("XXX"));
  // The rows are read by number through valueAt, without moving the recordset's current row here.
  for (int row = 0; row < rs->visibleRowCount(); ++row)
    combo->addItem(rs->valueAt(row, text).toString().trimmed(), rs->valueAt(row, code));
  // QComboBox selects the first item added to an empty box. Index -1 takes that back, so no
  // category is chosen until the user picks one.
  combo->setCurrentIndex(-1);
}

// Needs the category recordsets open. The two subcategory boxes are filled from the same
// recordset, DatCateg1.
void fillCategoryLists(frmStatBI& w) {
  fillList(w.DBCombo5, w.DatCateg->recordset());
  fillList(w.DBCombo6, w.DatCateg1->recordset());
  fillList(w.DBCombo66, w.DatCateg1->recordset());
}

}  // namespace

// Keeps letters as well as digits and drops separators and prompt characters: "01-05-24" gives
// "010524", and an untouched date box gives an empty text, which callers take as nothing entered.
QString maskDigits(const ui::MaskEdBox* box) {
  QString out;
  for (const QChar c : box->Text())
    if (c.isLetterOrNumber() && c != box->PromptChar()) out += c;
  return out;
}

bool isSingleJoinClause(const QString& text) {
  const QString t = text.trimmed();
  // An empty text is valid, so the user can clear a stored clause.
  if (t.isEmpty()) return true;
  const qsizetype n = t.size();
  int depth = 0;
  int joins = 0;
  bool first = true;
  for (qsizetype i = 0; i < n;) {
    const QChar c = t.at(i);
    // A quoted text or bracketed name is stepped over as a whole, so a word or semicolon inside it
    // is not tested.
    if (c == u'\'' || c == u'"' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      qsizetype j = i + 1;
      for (;; ++j) {
        // The text ended before the closing mark, so it would be open-ended in the finished query.
        if (j >= n) return false;
        // Some SQL dialects read a backslash before a quote as an escape. The literal would then
        // end at another place than this scan assumes, so backslashes in quotes are refused.
        if (t.at(j) == u'\\' && c != u'[') return false;
        if (t.at(j) == close) {
          // A doubled quote stands for one quote character: 'D''Angelo' is a single literal. A
          // bracketed name ends at its first closing bracket.
          if (close != u']' && j + 1 < n && t.at(j + 1) == close) {
            ++j;
            continue;
          }
          break;
        }
      }
      i = j + 1;
      first = false;
      continue;
    }
    if (c.isLetter() || c == u'_') {
      // Takes digits and underscores into the word, so JOIN_DATE is one name and does not count as
      // JOIN.
      qsizetype j = i;
      while (j < n && (t.at(j).isLetterOrNumber() || t.at(j) == u'_')) ++j;
      const QString word = t.mid(i, j - i).toUpper();
      // The clause has to open with a join word; a text that begins with a condition or a table
      // name stops here.
      if (first && !kJoinWords.contains(word)) return false;
      first = false;
      if (kForbiddenWords.contains(word)) return false;
      if (depth == 0 && kOuterClauseWords.contains(word)) return false;
      // Joins inside parentheses are not counted, so a sub-select can contain joins of its own.
      if (depth == 0 && word == u"JOIN" && ++joins > 1) return false;
      i = j;
      continue;
    }
    if (c == u';') return false;
    // A comment opener could hide what follows it from the database. One minus alone passes, as in
    // A.X - 1.
    if (c == u'-' && i + 1 < n && t.at(i + 1) == u'-') return false;
    if (c == u'/' && i + 1 < n && t.at(i + 1) == u'*') return false;
    if (c == u'*' && i + 1 < n && t.at(i + 1) == u'/') return false;
    // Refused wherever it stands outside quotes and brackets, so a name such as #tmp must be
    // written in brackets.
    if (c == u'#') return false;
    if (c == u'(') ++depth;
    // Checked at every closing parenthesis, because ") (" balances in the end but closes what was
    // never opened.
    if (c == u')' && --depth < 0) return false;
    if (!c.isSpace()) first = false;
    ++i;
  }
  // Refuses an unclosed parenthesis, and also a text such as "LEFT tbX" in which no JOIN was found
  // outside parentheses.
  return depth == 0 && joins == 1;
}

frmStatBI::frmStatBI(QWidget* parent)
    : core::DesignedWindow(parent, kWindowName, QStringLiteral("Business Intelligence")) {
  // Closing the window unloads it for good: nothing shows it again, so it is freed with its
  // controls and the catalogue's recordsets (a closed window outside a work area would stay
  // in memory until the program ends).
  setAttribute(Qt::WA_DeleteOnClose);
  // The controls are created and wired here, but without data: the recordsets are opened
  // afterwards by Business_Intelligence. Handlers must therefore cope with a missing recordset.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  buildToolbar();

  DatBI = new db::DataControl(this, QStringLiteral("DatBI"));
  DatBI->setObjectName(QStringLiteral("DatBI"));
  DatCateg = new db::DataControl(this, QStringLiteral("DatCateg"));
  DatCateg->setObjectName(QStringLiteral("DatCateg"));
  DatCateg1 = new db::DataControl(this, QStringLiteral("DatCateg1"));
  DatCateg1->setObjectName(QStringLiteral("DatCateg1"));

  auto* head = new QGridLayout;
  layout->addLayout(head);
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  Label1 =
      ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("@/Zumel  ...  Microsoft Excel"));
  MaskEdBox12 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox12"));
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  for (ui::MaskEdBox* search : {MaskEdBox12, MaskEdBox1}) {
    // The mask takes up to 50 characters and turns them to upper case.
    search->setMask(QStringLiteral(">") + QString(50, u'&'));
    search->setToolTip(QStringLiteral("Ricerca per ..."));
    // RicTab chooses when a search runs: when the box is left, if it is on, or at every typed
    // change through the textEdited connection further down. The two tests must stay opposites, or
    // a search runs twice or not at all.
    core::onLostFocus(search, [this, search] {
      if (core::session().RicTab) VerSql(search);
    });
  }
  // The Tag holds the name of the searched column. VerSql puts it into the condition and into the
  // sort order.
  ui::SetTag(MaskEdBox12, QStringLiteral("BI"));
  ui::SetTag(MaskEdBox1, QStringLiteral("NOTE"));
  head->addWidget(Image1, 0, 0);
  head->addWidget(Label1, 0, 1);
  head->addWidget(MaskEdBox12, 0, 2);
  head->addWidget(MaskEdBox1, 0, 3);

  GridBI = new ui::DataGrid(this, QStringLiteral("GridBI"));
  buildGrid();
  layout->addWidget(GridBI, 1);

  SSTab1 = new ui::SSTab(this, QStringLiteral("SSTab1"));
  layout->addWidget(SSTab1, 1);
  // The order of the two pages matters: SSTab1_Click enables "Stampa" for index 1, the results.
  auto* filters = new QWidget(SSTab1);
  auto* results = new QWidget(SSTab1);
  SSTab1->addTab(filters, QStringLiteral("Filtri Dati"));
  SSTab1->addTab(results, QStringLiteral("Risultati ..."));

  auto* grid = new QGridLayout(filters);
  // The `row++` in the last addWidget of each line moves to the next grid line, so that widget has
  // to stay last in its group.
  int row = 0;
  auto label = [&](const char* name, const QString& caption) {
    return ui::newLabel(filters, QString::fromLatin1(name), caption);
  };
  Combo3 = ui::newControl<QComboBox>(filters, QStringLiteral("Combo3"));
  Combo4 = ui::newControl<QComboBox>(filters, QStringLiteral("Combo4"));
  Combo1 = ui::newControl<QComboBox>(filters, QStringLiteral("Combo1"));
  Combo2 = ui::newControl<QComboBox>(filters, QStringLiteral("Combo2"));
  Combo1->addItems(kMonths);
  Combo2->addItems(kMonths);
  grid->addWidget(label("Label2", QStringLiteral("Anno             Mese")), row, 0);
  grid->addWidget(Combo3, row, 1);
  grid->addWidget(Combo4, row, 2);
  grid->addWidget(Combo1, row, 3);
  grid->addWidget(Combo2, row++, 4);

  MaskEdBox2 = new ui::MaskEdBox(filters, QStringLiteral("MaskEdBox2"));
  MaskEdBox4 = new ui::MaskEdBox(filters, QStringLiteral("MaskEdBox4"));
  for (ui::MaskEdBox* date : {MaskEdBox2, MaskEdBox4}) {
    date->setMask(QStringLiteral("##-##-##"));
    // Entering a date box selects its whole date, once the focus is there; leaving it checks
    // what was typed.
    core::onGotFocus(date, [date] { date->setSelection(0, 8); });
    core::onLostFocus(date, [date] {
      core::runProcedure(QStringLiteral("Sect. MaskEdBox_LostFocus()"), [&] {
        // An empty box is left unchecked, so a date can be omitted; only typed text goes to
        // VerifMaskData.
        if (!maskDigits(date).isEmpty())
          core::VerifMaskData(date, false, core::session().AnnoSuff.toInt(), true);
      });
    });
  }
  // Both buttons have the same parent, which makes them exclusive in Qt: choosing one clears the
  // other.
  Opt1 = ui::newControl<QRadioButton>(filters, QStringLiteral("Opt1"));
  Opt1->setText(QStringLiteral("Data Inizio Validità"));
  Opt2 = ui::newControl<QRadioButton>(filters, QStringLiteral("Opt2"));
  Opt2->setText(QStringLiteral("Data Fine Validità"));
  Opt1->setChecked(true);
  grid->addWidget(label("Label3", QStringLiteral("Da data a data")), row, 0);
  grid->addWidget(MaskEdBox2, row, 1);
  grid->addWidget(MaskEdBox4, row, 2);
  grid->addWidget(Opt1, row, 3);
  grid->addWidget(Opt2, row++, 4);

  DBCombo5 = ui::newControl<QComboBox>(filters, QStringLiteral("DBCombo5"));
  DBCombo6 = ui::newControl<QComboBox>(filters, QStringLiteral("DBCombo6"));
  DBCombo66 = ui::newControl<QComboBox>(filters, QStringLiteral("DBCombo66"));
  grid->addWidget(label("Label4", QStringLiteral("Categoria")), row, 0);
  grid->addWidget(DBCombo5, row, 1);
  grid->addWidget(DBCombo6, row, 2);
  grid->addWidget(DBCombo66, row++, 3);

  Combo5 = ui::newControl<QComboBox>(filters, QStringLiteral("Combo5"));
  Combo5->addItems({QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral(" ")});
  Text29 = ui::newControl<QLineEdit>(filters, QStringLiteral("Text29"));
  Cmd31 = ui::newControl<QPushButton>(filters, QStringLiteral("Cmd31"));
  grid->addWidget(label("Label5", QStringLiteral("Evaso")), row, 0);
  grid->addWidget(Combo5, row, 1);
  grid->addWidget(label("Label6", QStringLiteral("Cliente")), row, 2);
  grid->addWidget(Text29, row, 3);
  grid->addWidget(Cmd31, row++, 4);

  Combo6 = ui::newControl<QComboBox>(filters, QStringLiteral("Combo6"));
  Combo6->addItems(digitItems());
  Combo7 = ui::newControl<QComboBox>(filters, QStringLiteral("Combo7"));
  Combo7->addItems(digitItems());
  Combo8 = ui::newControl<QComboBox>(filters, QStringLiteral("Combo8"));
  // The index is what PAR_TR stores: 0 the blank entry, 1 "A", 2 "L". ElabOpt1234 selects by that
  // number.
  Combo8->addItems({QStringLiteral(" "), QStringLiteral("A"), QStringLiteral("L")});
  grid->addWidget(label("Label7", QStringLiteral("Listino Prezzi")), row, 0);
  grid->addWidget(Combo6, row, 1);
  grid->addWidget(label("Label8", QStringLiteral("Tipo Documento/Riga")), row, 2);
  grid->addWidget(Combo7, row, 3);
  grid->addWidget(Combo8, row++, 4);

  Check1 = ui::newCheckBox(filters, QStringLiteral("Check1"), QStringLiteral("Fatture Vendita"));
  Check1->setChecked(true);
  Check2 =
      ui::newCheckBox(filters, QStringLiteral("Check2"), QStringLiteral("Fatture Accompagnatorie"));
  Label11 = label("Label11", QStringLiteral("Rif. Doc.to"));
  Text3 = ui::newControl<QLineEdit>(filters, QStringLiteral("Text3"));
  // Shown only when the opener receives a document number.
  Label11->setVisible(false);
  Text3->setVisible(false);
  grid->addWidget(Check1, row, 0);
  grid->addWidget(Check2, row, 1);
  grid->addWidget(Label11, row, 2);
  grid->addWidget(Text3, row++, 3);

  Check3 = ui::newCheckBox(filters, QStringLiteral("Check3"), QString());
  Check3->setToolTip(QStringLiteral("SQL query o ..."));
  Text2 = ui::newControl<QPlainTextEdit>(filters, QStringLiteral("Text2"));
  Text2->setVisible(false);
  Text2->setReadOnly(true);
  // Saves on leaving only while the box can be edited. showQueryText makes it read-only when the
  // query is not shown, so a text merely loaded is not written back.
  core::onLostFocus(Text2, [this] {
    if (!Text2->isReadOnly()) savePar_SQL1();
  });
  grid->addWidget(Check3, row, 0);
  grid->addWidget(Text2, row++, 1, 1, 4);

  PathNameFile = ui::newControl<QLineEdit>(filters, QStringLiteral("PathNameFile"));
  Command1 = ui::newControl<QPushButton>(filters, QStringLiteral("Command1"));
  Command1->setToolTip(QStringLiteral("Apre file con dati esportati (Excel®)"));
  Command2 = ui::newControl<QPushButton>(filters, QStringLiteral("Command2"));
  Command2->setToolTip(QStringLiteral("Demo di Business Intelligence"));
  grid->addWidget(label("Label9", QStringLiteral("Percorso file (.xls, .xlsx)")), row, 0);
  grid->addWidget(PathNameFile, row, 1, 1, 2);
  grid->addWidget(Command1, row, 3);
  grid->addWidget(Command2, row++, 4);

  auto* resultsLayout = new QVBoxLayout(results);
  Text1 = ui::newControl<QPlainTextEdit>(results, QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  resultsLayout->addWidget(Text1);

  // The workbook path is the row's PATHH.
  ui::FieldBinding::bind(PathNameFile, DatBI, QStringLiteral("PATHH"));

  core::connectProcedure(DatBI, &db::DataControl::moveComplete, this,
                         QStringLiteral("Sect. DatBI_MoveComplete()"), [this](int reason) {
                           // The filters are rebuilt only when AdoNumRec returns 0 for this move.
                           if (core::AdoNumRec(DatBI, reason) == 0) ElabOpt1234();
                         });
  connect(DatBI, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  for (ui::MaskEdBox* search : {MaskEdBox12, MaskEdBox1}) {
    connect(search, &QLineEdit::textEdited, this, [this, search] {
      if (!core::session().RicTab) VerSql(search);
    });
  }
  // `activated` is sent for a choice by the user, not for a change made in code. The years that
  // Business_Intelligence sets therefore do not run this handler.
  core::connectProcedure(Combo4, &QComboBox::activated, this,
                         QStringLiteral("Sect. Combo4_Click()"), [this] { Combo4_Click(); });
  for (QComboBox* combo : {DBCombo5, DBCombo6, DBCombo66}) {
    core::connectProcedure(combo, &QComboBox::activated, this,
                           QStringLiteral("Sect. DBCombo_Click()"),
                           [this, combo] { DBCombo_Click(combo); });
  }
  core::connectProcedure(Cmd31, &QPushButton::clicked, this, QStringLiteral("Sect. Cmd31_Click()"),
                         [this] { Cmd31_Click(); });
  // Connected directly, since the handler has its own try block and restores its button there.
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { ElabBIGT(1, Command2); });
  core::connectProcedure(Check3, &QCheckBox::clicked, this, QStringLiteral("Sect. Check3_Click()"),
                         [this] { Check3_Click(); });
  core::connectProcedure(SSTab1, &QTabWidget::currentChanged, this,
                         QStringLiteral("Sect. SSTab1_Click()"), [this] { SSTab1_Click(); });

  ui::SetWidth(this, 13500);
  ui::SetHeight(this, 9000);
  // Comes last because it translates, fills and gives icons to controls created above.
  Form_Load();
}

frmStatBI::~frmStatBI() = default;

void frmStatBI::buildToolbar() {
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const BiTool& t : kBiTools) {
    ui::ToolSpec spec;
    // Names and captions are decoded as UTF-8, since some texts in the table hold characters such
    // as ®.
    spec.caption = QString::fromUtf8(t.caption);
    spec.type = t.type;
    spec.toolTip = QString::fromUtf8(t.toolTip);
    spec.id = t.id;
    if (t.type == ui::ToolType::Combo) spec.items = kSections;
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { ActiveBar21_ToolClick(t); });
  // The bar sends one change signal for its tools, so the name is tested here.
  connect(ActiveBar21, &ui::ToolBands::toolChange, this, [this](const QString&, const QString& t) {
    if (t == QLatin1String("Sw")) ActiveBar21_ComboSelChange();
  });
}

void frmStatBI::buildGrid() {
  int i = 0;
  for (const BiColumn& c : kBiColumns) {
    ui::DataGridColumn& col = GridBI->Columns().Add(i++);
    col.setDataField(QString::fromLatin1(c.field));
    col.setCaption(QString::fromUtf8(c.caption));
  }
  GridBI->Columns().find(QStringLiteral("DATA"))->setNumberFormat(QStringLiteral("0#-##-##"));
  GridBI->Columns().find(QStringLiteral("MAXREC"))->setNumberFormat(QStringLiteral("#,##0"));
  GridBI->setDataSource(DatBI);
  // An edit passes two stages: this hook may refuse the new value through `cancel`, and
  // afterColUpdate then completes and stores the accepted row.
  GridBI->setBeforeColUpdate(
      [this](int col, const QVariant&, const QVariant& newValue, bool& cancel) {
        GridBI_BeforeColUpdate(col, newValue, cancel);
      });
  core::connectProcedure(GridBI, &ui::DataGrid::afterColUpdate, this,
                         QStringLiteral("Sect. GridBI_AfterColEdit()"),
                         [this](int col) { GridBI_AfterColUpdate(col); });
  // The hook gets the key by reference, so VerifGrid is able to replace it before the grid acts on
  // it.
  GridBI->setKeyPressHook([this](int& key) { core::VerifGrid(GridBI, key); });
  connect(GridBI, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (number == 7007) return;
    ui::Dialogs::msgBox(
        QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
        ui::vbOKOnly);
  });
}

// ---- State --------------------------------------------------------------------------------

ui::Tool* frmStatBI::tool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}
ui::Tool* frmStatBI::toolById(int id) const { return ActiveBar21->toolById(core::kBand, id); }
db::RecordsetPtr frmStatBI::catalogue() const { return DatBI->recordset(); }

// Gives an invalid value when there is no current row or the catalogue lacks the column. Callers
// read that as 0, no or an empty text, so such a filter simply stays off.
QVariant frmStatBI::rowValue(const QString& column) const {
  const db::RecordsetPtr rs = catalogue();
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof() || !rs->fields().contains(column)) return {};
  return rs->field(column).Value();
}

void frmStatBI::logLine(const QString& text) {
  Text1->setPlainText(Text1->toPlainText() + core::kCrLf + text);
  // Lets the log repaint during a long run. User input is held back meanwhile, so a click cannot
  // start a second command from inside the first.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The first character of the stored path is dropped, whatever it is: "\BI\Dati.xls" adds
// "BI\Dati.xls" to the shared path.
QString frmStatBI::workbookPath() const {
  return core::session().PathCondivisa + PathNameFile->text().mid(1).trimmed();
}

// ---- Events -------------------------------------------------------------------------------

void frmStatBI::Form_Load() {
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, kWindowName, this);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Run,Run"), QStringLiteral("SQL,Legend"),
                     QStringLiteral("Simulazione,File"), QStringLiteral("Anteprima,Preview"),
                     QStringLiteral("Stampa,Print"), QStringLiteral("Config.,Edit"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Demo,Excel")}, 3);
    core::ActBarIco(Cmd31, QString(), {QStringLiteral("Customer")}, 12);
    core::ActBarIco(Command1, QString(), {QStringLiteral("Excel")}, 13);
    core::ActBarIco(Command2, QString(), {QStringLiteral("BI")}, 13);
    core::ActBarIco(Check3, QString(), {QStringLiteral("Data")}, 10);
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString picture = QStringLiteral("Icon2.jpg");
    core::VerifUDF(Image1, folder, picture);
    core::DizionCmbBx(95, 1, Combo1);
    core::DizionCmbBx(95, 1, Combo2);
    core::DizionCmbBx(11, 10, Combo5);
    core::DizionCmbBx(124, 1, Combo7);
    core::ActBarAnn(Combo3, QString(), QString(), core::session().Esercizi);
    core::ActBarAnn(Combo4, QString(), QString(), core::session().Esercizi);
    // The whole year is the starting range, January to December.
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(11);
    // The customer picker belongs to the pickers area: its button waits for it.
    if (!core::hasOpener(QStringLiteral("SeekCF")))
      Cmd31->setToolTip(core::openerUnavailableText());
    // Brings "Stampa" into line with the page shown at the start, without waiting for a change of
    // tab.
    SSTab1_Click();
  });
}

void frmStatBI::activate() { MaskEdBox12->setFocus(); }

void frmStatBI::unload() {
  ui::restorePointer();
  // The FormAperti key and the main toolbar's "BI" tools come back through the single-instance
  // registration (Business_Intelligence).
  core::formAperti().discard(kWindowKey, this);
}

void frmStatBI::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // Esc takes the same way out as the "Uscita" tool.
    close();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// Works in two passes: everything is switched off, then the current row switches on what it needs.
// Nothing is left over from the row before, and with an empty catalogue all filters stay off.
void frmStatBI::ElabOpt1234() {
  core::runProcedure(QStringLiteral("Sect. ElabOpt1234()"), [&] {
    ui::Hourglass hourglass;
    Command1->setEnabled(false);
    Check3->setEnabled(false);
    // Zero stands for no analysis until a row supplies its RIFBI.
    analysis_ = 0;
    Text1->clear();
    Combo6->setCurrentIndex(-1);
    // A control that is enabled further down must also be listed here, or it would stay enabled on
    // rows that do not use it. Command1 and Check3 are switched off separately above.
    QWidget* const filters[] = {Combo3, Combo4, Combo1,   Combo2,   MaskEdBox2, MaskEdBox4,
                                Opt1,   Opt2,   DBCombo5, DBCombo6, DBCombo66,  Combo5,
                                Cmd31,  Combo6, Combo7,   Combo8,   Check1,     Check2};
    for (QWidget* w : filters) w->setEnabled(false);
    const db::RecordsetPtr rs = catalogue();
    if (rs && rs->isOpen() && !rs->bof() && !rs->eof()) {
      analysis_ = rowValue(QStringLiteral("RIFBI")).toInt();
      Command1->setEnabled(true);
      const int years = rowValue(QStringLiteral("PAR_ANNO")).toInt();
      // PAR_ANNO counts the years wanted: 1 opens Combo4 alone, 2 opens Combo3 as well, and 0 or
      // null neither.
      Combo4->setEnabled(years >= 1);
      Combo3->setEnabled(years == 2);
      const bool months = truthOf(rowValue(QStringLiteral("PAR_MESE")));
      Combo1->setEnabled(months);
      Combo2->setEnabled(months);
      if (truthOf(rowValue(QStringLiteral("PAR_DATA")))) {
        MaskEdBox2->setEnabled(true);
        MaskEdBox4->setEnabled(true);
        const core::Session& s = core::session();
        // Only an empty box gets a default, so dates typed by the user survive a move to another
        // row.
        if (maskDigits(MaskEdBox2).isEmpty())
          MaskEdBox2->setText(QStringLiteral("01-01-") + s.AnnoSuff);
        if (maskDigits(MaskEdBox4).isEmpty()) {
          // Day and month come from DataLogin and the year from AnnoSuff. With DataLogin 150324
          // and AnnoSuff 24 the end date is 15-03-24, and the start date 01-01-24.
          const QString day = s.DataLogin.left(2) + u'-' + s.DataLogin.mid(2, 2) + u'-';
          MaskEdBox4->setText(day + s.AnnoSuff);
        }
      }
      const bool validity = truthOf(rowValue(QStringLiteral("PAR_DT")));
      Opt1->setEnabled(validity);
      Opt2->setEnabled(validity);
      DBCombo5->setEnabled(truthOf(rowValue(QStringLiteral("PAR_CAT"))));
      const bool sub = truthOf(rowValue(QStringLiteral("PAR_SOTCAT")));
      DBCombo6->setEnabled(sub);
      DBCombo66->setEnabled(sub);
      Combo5->setEnabled(truthOf(rowValue(QStringLiteral("PAR_EVASO"))));
      // Two conditions: the analysis filters by customer, and the picker it would call is
      // registered.
      Cmd31->setEnabled(truthOf(rowValue(QStringLiteral("PAR_CF"))) &&
                        core::hasOpener(QStringLiteral("SeekCF")));
      if (truthOf(rowValue(QStringLiteral("PAR_LST")))) {
        Combo6->setEnabled(true);
        Combo6->setCurrentIndex(0);
      }
      Check1->setEnabled(truthOf(rowValue(QStringLiteral("PAR_FV"))));
      Check2->setEnabled(truthOf(rowValue(QStringLiteral("PAR_FA"))));
      // The former choice is dropped on every row, whether or not this analysis uses the filter.
      Combo7->setCurrentIndex(-1);
      Combo7->setEnabled(truthOf(rowValue(QStringLiteral("PAR_TD"))));
      const QVariant kind = rowValue(QStringLiteral("PAR_TR"));
      // Null must differ from 0 here: null turns the filter off, while 0 is a real choice, the
      // blank entry.
      const int rowKind = kind.isNull() ? -1 : kind.toInt();
      Combo8->setEnabled(rowKind >= 0);
      // A number beyond the list, such as 3, leaves the box enabled with nothing selected.
      Combo8->setCurrentIndex(rowKind >= 0 && rowKind < Combo8->count() ? rowKind : -1);
      Check3->setEnabled(rowValue(QStringLiteral("PAR_SQL")).toInt() > 0);
    } else {
      Combo8->setCurrentIndex(-1);
    }
    // Has to follow the lines above, since it reads whether Check3 is enabled for this row.
    showQueryText();
  });
}

// The entry is the list index of "Sw"; index 1 covers two sections. The parentheses are needed
// because VerSql joins this with AND, and without them the OR would let rows of section 2 past the
// search text.
QString frmStatBI::swCondition(int entry) const {
  return entry == 1 ? QStringLiteral("(SW = 1 OR SW = 2)")
                    : QStringLiteral("SW = ") + QString::number(entry);
}

// Searches by the beginning of one column. "VEND" in MaskEdBox12 with entry 3 gives WHERE BI LIKE
// 'VEND%' AND SW = 3 ORDER BY BI. The text in the other search box is not taken into account.
void frmStatBI::VerSql(ui::MaskEdBox* field) {
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    ui::Hourglass hourglass;
    core::SostApici(field);
    // Text() may still hold prompt characters for unfilled places; they are removed so they do not
    // become part of the pattern.
    const QString text = field->Text().remove(field->PromptChar()).trimmed();
    QString condition;
    QString order = QStringLiteral("ORD, SQZ");
    if (!text.isEmpty()) {
      condition = ui::Tag(field) + QStringLiteral(" LIKE ") + db::sql::quoteText(text + u'%');
      // While searching, the rows are sorted by the searched column; with an empty box they return
      // to ORD, SQZ.
      order = ui::Tag(field);
    }
    const int entry = tool(QStringLiteral("Sw"))->listIndex();
    // Index -1 means that no section is chosen, and the search then covers them all.
    if (entry >= 0) {
      if (!condition.isEmpty()) condition += QStringLiteral(" AND ");
      condition += swCondition(entry);
    }
    QString sql = QStringLiteral("SELECT * FROM tbBI") +
                  (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
                  QStringLiteral(" ORDER BY ") + order;
    QString none;
    core::QueryDB2(DatBI, QString(), sql, none);
  });
}

void frmStatBI::ActiveBar21_ComboSelChange() {
  core::runProcedure(QStringLiteral("Sect. ActiveBar21_ComboSelChange()"), [&] {
    const int entry = tool(QStringLiteral("Sw"))->listIndex();
    // Without a selected section the list stays as it is. A selection replaces the former query,
    // including any search text in it.
    if (entry < 0) return;
    ui::Hourglass hourglass;
    QString sql = QStringLiteral("SELECT * FROM tbBI WHERE ") + swCondition(entry) +
                  QStringLiteral(" ORDER BY ORD, SQZ");
    QString none;
    core::QueryDB2(DatBI, QString(), sql, none);
  });
}

// Checks the date column alone. "010524", "01-05-24" and "01/05/24" all come down to the same six
// digits and are read as 01-05-24.
void frmStatBI::GridBI_BeforeColUpdate(int column, const QVariant& newValue, bool& cancel) {
  core::runProcedure(QStringLiteral("Sect. GridBI_BeforeColUpdate()"), [&] {
    if (column != 3) return;
    const QString digits = newValue.toString().remove(u'-').remove(u'/').trimmed();
    // An emptied date is let through, because GridBI_AfterColUpdate puts the working date in its
    // place.
    if (digits.isEmpty()) return;
    const QString text = digits.left(2) + u'-' + digits.mid(2, 2) + u'-' + digits.mid(4);
    // The length is tested too, because the text is cut at fixed places: the five digits 10524
    // would become 10-52-4.
    if (digits.size() != 6 || !core::ReadDateText(text).isValid()) {
      ui::Dialogs::msgBox(core::DizionMsg(222), ui::vbInformation);
      cancel = true;
    }
  });
}

void frmStatBI::GridBI_AfterColUpdate(int column) {
  const db::RecordsetPtr rs = catalogue();
  if (!rs || rs->bof() || rs->eof()) return;
  // Shortens a value only when it is too long and leaves null alone, so an unchanged field is not
  // assigned again.
  auto cut = [&](const char* field, int width) {
    const QVariant v = rs->field(field).Value();
    if (!v.isNull() && v.toString().size() > width) rs->field(field) = v.toString().left(width);
  };
  if (column == 2) cut("NOTE", 50);
  if (column == 4) cut("ORD", 10);
  // A blank maximum becomes 0, so the field holds a number.
  if (column == 5 && rs->field("MAXREC").Value().toString().trimmed().isEmpty())
    rs->field("MAXREC") = 0;
  // Whatever was edited, an entry without a date gets the working date.
  if (rs->field("DATA").Value().toString().trimmed().isEmpty())
    rs->field("DATA") = core::session().DataLogin;
  core::VerifGridEdt(DatBI, GridBI);
  int flag = 0;
  core::BlockDBAdo(1, rs, QString(), flag);
}

void frmStatBI::Combo4_Click() {
  // Analysis 2 works with one year: Combo3 follows whatever is picked in Combo4.
  if (analysis_ == 2) Combo3->setCurrentText(Combo4->currentText());
}

void frmStatBI::DBCombo_Click(QComboBox* combo) {
  const int index = combo->currentIndex();
  if (index < 0) return;
  // The box shows the description while the Tag keeps the code that fillList stored as the item's
  // data. With no item selected the Tag is left alone.
  ui::SetTag(combo, combo->itemData(index).toString());
}

void frmStatBI::Cmd31_Click() {
  // Emptied before the picker opens, so the former customer does not remain if nothing is chosen.
  Text29->clear();
  QVariantList args{QStringLiteral("C"), QStringLiteral("1010")};
  core::openWindow(QStringLiteral("SeekCF"), args);
}

void frmStatBI::Check3_Click() { showQueryText(); }

void frmStatBI::showQueryText() {
  // Both tests are needed: after a move to a row without a query, Check3 is disabled but can still
  // carry its mark.
  const bool shown = Check3->isChecked() && Check3->isEnabled();
  Text2->setVisible(shown);
  Text2->setReadOnly(!shown);
  // Reloaded from the row on every call, also while hidden, so the box does not keep the text of
  // the row before.
  Text2->setPlainText(rowValue(QStringLiteral("PAR_SQL1")).toString());
  // While the query is open for editing, "Run" and "Config." are off. ActiveBar21_ToolClick keeps
  // to the same rule for "Run" when it enables its tool again.
  const bool toolsOn = !shown;
  if (ui::Tool* run = toolById(4)) run->setEnabled(toolsOn);
  if (ui::Tool* config = toolById(5)) config->setEnabled(toolsOn);
  const int kind = rowValue(QStringLiteral("PAR_SQL")).toInt();
  Text2->setToolTip(!shown      ? QString()
                    : kind == 1 ? core::DizionMsg(489)
                    : kind == 2 ? core::DizionMsg(1351)
                                : QString());
}

// True means that nothing is left to store: no row, an unchanged text or a successful write. False
// means that the clause was refused or the write failed.
bool frmStatBI::savePar_SQL1() {
  const db::RecordsetPtr rs = catalogue();
  if (!rs || rs->bof() || rs->eof()) return true;
  const QString text = Text2->toPlainText();
  if (text == rowValue(QStringLiteral("PAR_SQL1")).toString()) return true;
  if (!isSingleJoinClause(text)) {
    ui::Dialogs::msgBox(core::DizionMsg(kMsgNotJoinClause), ui::vbExclamation,
                        ui::Dialogs::programTitle());
    // The refused text is replaced by the stored one, so the box and the row agree again.
    Text2->setPlainText(rowValue(QStringLiteral("PAR_SQL1")).toString());
    return false;
  }
  return core::AggRecAdo(1, rs, QStringLiteral("PAR_SQL1"), text) == 0;
}

void frmStatBI::SSTab1_Click() {
  if (ui::Tool* print = toolById(2)) print->setEnabled(SSTab1->currentIndex() == 1);
}

void frmStatBI::Command1_Click() {
  try {
    ui::Hourglass hourglass;
    // Starts the log afresh; the logLine calls below then add to it.
    Text1->setPlainText(QStringLiteral("Starting process ..."));
    Command1->setEnabled(false);
    const QString path = workbookPath();
    // Both tests must hold. A file that exists but whose path is not allowed takes the same branch
    // as a missing one, with the same message.
    if (platform::fs::fileExists(path) && isAllowedWorkbookPath(path)) {
      logLine(QStringLiteral("Opening Microsoft Excel® file ..."));
      DocOffice(this, path);
    } else {
      logLine(QStringLiteral("Microsoft Excel® file not found!"));
      // ElabBIGT is called elsewhere with a button and with a tool, so a bare nullptr would not
      // tell which kind of pointer is meant.
      ElabBIGT(1, static_cast<QWidget*>(nullptr));
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  // Placed after the catch, so the button comes back when opening the file failed as well.
  Command1->setEnabled(true);
  logLine(QStringLiteral("Process End"));
}

void frmStatBI::ActiveBar21_ToolClick(const QString& name) {
  ui::Tool* t = tool(name);
  if (!t) return;
  try {
    if (name == QLatin1String("Run")) {
      // Off while the analysis runs; the last line of this method turns it on again, also after an
      // exception.
      t->setEnabled(false);
      ElabProces(*this);
    } else if (name == QLatin1String("Simulazione") || name == QLatin1String("SQL")) {
      // The click toggled the mark already; a marked simulation logs the queries too.
      if (t->checked()) tool(QStringLiteral("SQL"))->setChecked(true);
    } else if (name == QLatin1String("Demo")) {
      ElabBIGT(1, t);
    } else if (name == QLatin1String("Stampa")) {
      t->setEnabled(false);
      printLog();
    } else if (name == QLatin1String("Config.")) {
      bool editable = true;
      pickers::DocNote(12, nullptr, core::crmIniFilePath(core::session().UnitaProg), nullptr,
                       editable);
      setFocus();
    } else if (name == QLatin1String("Uscita")) {
      close();
      // Leaves at once, because closing frees the window and its tools, and the line after the
      // catch would still use `t`.
      return;
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  // Enables a tool that was switched off for its run. "Run" stays off while the query text is
  // visible, as showQueryText wants it.
  if (!t->enabled()) t->setEnabled(!(name == QLatin1String("Run") && Text2->isVisible()));
}

void frmStatBI::printLog() {
  core::runProcedure(QStringLiteral("Sect. Stampa()"), [&] {
    if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    ui::Hourglass hourglass;
    platform::print::Printer& printer = platform::print::currentPrinter();
    // The printer object is shared with other printouts, so its font is noted here and put back
    // after the last line.
    const QString oldName = printer.FontName();
    const double oldSize = printer.FontSize();
    // Calibri where it is installed, else the installed sans face, at 11 points.
    const QString face = QFontDatabase::families().contains(QStringLiteral("Calibri"))
                             ? QStringLiteral("Calibri")
                             : QFontInfo(QFont(QStringLiteral("Sans Serif"))).family();
    if (printer.FontName() != face) printer.setFontName(face);
    if (printer.FontSize() != 11) printer.setFontSize(11);
    const QStringList lines = Text1->toPlainText().split(u'\n');
    for (QString line : lines) {
      // A carriage return left at the end of a line would otherwise be sent to the printer as
      // text.
      line.remove(u'\r');
      // The page is changed before a line that would not fit: at position 100 with a text height
      // of 12 and a page height of 110, the line opens the next page.
      if (printer.CurrentY() + printer.TextHeight() > printer.ScaleHeight()) printer.NewPage();
      printer.Print(line);
    }
    printer.setFontName(oldName);
    printer.setFontSize(oldSize);
    printer.EndDoc();
  });
}

// ---- The opener ---------------------------------------------------------------------------

int Business_Intelligence(QWidget* owner, const QString& caption, const QString& documentNumber,
                          const QString& counterparty, const QString& filter, const QString& year) {
  // Returns 0 once the window is shown, and -1 when the user lacks the right, the window is
  // already open, or its data or display fail.
  return core::runProcedure(
      QStringLiteral("Sect. Business_Intelligence()"),
      [&]() -> int {
        ui::Hourglass hourglass;
        // The window reads all the company's data and edits the installation's catalogue:
        // every caller's user needs the area right, not only the main window's.
        if (!core::VerifAreaUt(1)) return -1;
        // Without an owner the window registered as "Zero" takes its place.
        QWidget* main = owner ? owner : core::formAperti().find(QStringLiteral("Zero"));
        const QString band = caption.compare(kEdition, Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("Contratti")
                                 : QStringLiteral("Statistica");
        ui::ToolBands* bar = core::mainToolbar();
        ui::Tool* bi = bar ? bar->tool(band, QStringLiteral("BI")) : nullptr;
        // The window counts as open when its tool is disabled or its key is registered. The first
        // test is skipped when the bar or the tool does not exist. An open window is brought to
        // the front instead of making a second one.
        if ((bi && !bi->enabled()) || core::formAperti().contains(kWindowKey)) {
          for (const core::FormAperti::Entry& e : core::formAperti().entries()) {
            if (e.window && core::FormAperti::windowName(e.window) == kWindowName) {
              e.window->raise();
              e.window->activateWindow();
            }
          }
          return -1;
        }
        // Created without a parent, so its life ends through its close attribute or through
        // deleteLater on the failure paths below.
        auto* w = new frmStatBI;
        const QList<core::ToolRef> tools = {{band, QStringLiteral("BI")},
                                            {QStringLiteral("zToolbar1"), QStringLiteral("BI")}};
        // Registered before any data is opened. The failure paths must therefore go through
        // Form_Unload, which gives the key and the tools back.
        core::registerSingleInstance(w, kWindowKey, bar, tools);
        ui::SetTag(w, caption);
        if (!year.isEmpty()) {
          // Set before the catalogue opens, so the requested year is there when the filters are
          // first worked out.
          w->Combo4->setCurrentText(year);
          w->Combo3->setCurrentText(year);
        }
        if (!documentNumber.isEmpty()) {
          w->Label11->setVisible(true);
          w->Text3->setVisible(true);
          w->Text3->setText(documentNumber);
        }
        if (!counterparty.isEmpty()) w->Text29->setText(counterparty);
        const core::Session& s = core::session();
        // `filter` is an SQL condition without the word WHERE; an empty one shows the whole
        // catalogue.
        const QString where = filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter;
        db::ConnectionPtr cn;
        db::RecordsetPtr rs;
        bool open = core::ApriDBAdo(w, w->DatBI, s.PathAltro + QStringLiteral("DITTE.mdf"),
                                    QStringLiteral("SELECT * FROM tbBI") + where +
                                        QStringLiteral(" ORDER BY ORD, SQZ"),
                                    cn, rs) == 0;
        db::ConnectionPtr varie;
        // The two conditions are exact opposites, so a row of tbSettori is either a category, with
        // SOTTOCATEGORIA null or blank, or a subcategory, and lands in one list only.
        for (auto [control, sql] :
             {std::pair{w->DatCateg,
                        QStringLiteral("SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS "
                                       "NULL OR RTrim(SOTTOCATEGORIA) = '' ORDER BY XXX")},
              std::pair{
                  w->DatCateg1,
                  QStringLiteral("SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NOT NULL AND "
                                 "RTrim(SOTTOCATEGORIA) <> '' ORDER BY XXX")}}) {
          // Once an opening has failed, the remaining ones are not tried.
          if (!open) break;
          db::RecordsetPtr list;
          open = core::ApriDBAdo(w, control, s.PathAltro + QStringLiteral("VARIE.mdf"), sql, varie,
                                 list) == 0;
        }
        if (!open) {
          // The failed opening can already have unloaded the window, and it must not be unloaded a
          // second time.
          if (!w->unloaded()) {
            w->Form_Unload();
            w->deleteLater();
          }
          return -1;
        }
        fillCategoryLists(*w);
        // Called directly, so the filters are right even when the catalogue is empty and no row
        // becomes current.
        w->ElabOpt1234();
        if (core::VisFinest(main, w, 0) != 0) {
          w->Form_Unload();
          w->deleteLater();
          return -1;
        }
        // Disabled only after the window is really shown. On closing, the single-instance
        // registration enables them again.
        core::setToolsEnabled(bar, tools, false);
        return 0;
      },
      -1);
}

// Makes the window known by name and its opener callable with a plain argument list, so a caller
// does not need this class.
void registerBiWindow() {
  core::registerWindow<frmStatBI>(kWindowName);
  core::registerOpener(QStringLiteral("Business_Intelligence"), [](QVariantList& args) {
    // Arguments by position: owner, caption, document number, customer, filter, year. value()
    // gives an empty value past the end of the list, so trailing ones can be left out.
    QWidget* owner = qobject_cast<QWidget*>(args.value(0).value<QObject*>());
    const int result = Business_Intelligence(owner, args.value(1).toString(),
                                             args.value(2).toString(), args.value(3).toString(),
                                             args.value(4).toString(), args.value(5).toString());
    // The result is added behind the arguments, so the caller finds it as the last element of its
    // own list.
    args.append(result);
  });
}

}  // namespace office
