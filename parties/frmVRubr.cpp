/*
 * Keeps a telephone book that is edited directly in its grid. The rows shown come from the one
 * recordset of DatRubr: the letter buttons, the full listing and the import's lookups each replace
 * it with a new query, and the search box works on whichever rows it then holds. letter_ remembers
 * the last letter listed, and rows created by hand are filed under it. Two tags carry state
 * between methods: one on the grid suspends the cutting of values during deletes and imports, the
 * other on the picture remembers that editing names was confirmed.
 */
#include "parties/frmVRubr.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/caller.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "parties/boxes.h"
#include "parties/frmVRubr1.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/stamprpt.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

// The book's grid: a name is edited only once the user has confirmed editing names.
class BookGrid : public ui::DataGrid {
 public:
  BookGrid(frmVRubr* book, QWidget* parent)
      : ui::DataGrid(parent, QStringLiteral("GridRubr")), book_(book) {}

 protected:
  using ui::DataGrid::edit;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    // Only an edit that would start asks: the view offers every click and key as a trigger.
    const bool starts = (trigger == AllEditTriggers || (editTriggers() & trigger) != 0) &&
                        index.isValid() && (model()->flags(index) & Qt::ItemIsEditable) &&
                        state() != EditingState;
    // Column 1 is NOMINATIVO, by its place in kColumns. The question is asked last, after the
    // checks on the trigger, because it opens a message box that a plain click must not raise; a
    // refusal returns false and no editor opens.
    if (starts && index.column() == 1 && !book_->nameEditAllowed()) return false;
    return ui::DataGrid::edit(index, trigger, event);
  }

 private:
  frmVRubr* book_;
};

namespace {

struct BookColumn {
  const char* field;
  const char* caption;
  int width;  // characters kept; 0: not edited
};
// The order here is the grid's column numbering, and other code relies on it: BookGrid::edit() and
// selectLetter() take the name as column 1, and cutValue() accepts 1 to 6 and looks up field and
// width by that number.
const BookColumn kColumns[] = {{"CNT0", "CNT0", 0},          {"NOMINATIVO", "Nominativo", 40},
                               {"TELEFONO", "Telefono", 30}, {"TELEFONO1", "2° Telefono", 30},
                               {"FAX", "Fax", 30},           {"FAX1", "2° Fax", 30},
                               {"NOTE", "Note", 40}};

struct BookTool {
  const char* name;
  const char* caption;
  const char* toolTip;
  const char* picture;
  int list;  // 0 status, 1 documents, 2 rows
};
// A tool's position becomes its id, and Telefono() fetches its tool by position 5, so a new entry
// belongs at the end. The names must match those toolClick() dispatches on.
const BookTool kTools[] = {
    {"Crea Nominativo", "Crea Nominativo", "Crea", "New", 1},
    {"Cancella", "Cancella", "Cancella", "Delete", 0},
    {"Elenca Alfa", "A, B, C, ...", "Elenca tutti per ordine alfabetico", "Legend", 0},
    {"Recupera", "Recup. Nomin.", "Recupera Nominativo dalle anagrafiche", "Item1", 2},
    {"Recupera Tutti", "Recupera Tutti", "Recupera TUTTI i Nominativi dalle anagrafiche", "Item2",
     2},
    {"Telefono", "Telefono", "Componi Numero Telefonico", "Call", 2},
    {"Stampa", "Stampa", "Stampa", "Print", 0},
    {"Uscita", "Uscita", "Uscita (Esc)", "Exit", 0},
};

// The main window's progress bar, when there is one.
QProgressBar* mainProgress() {
  QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
  return main ? main->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
}
void setProgress(int value) {
  if (QProgressBar* bar = mainProgress()) {
    bar->setRange(0, 100);
    bar->setValue(value);
  }
}

// A database NULL becomes empty text, so callers need only one isEmpty() test for missing and
// blank values.
QString trimmed(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

}  // namespace

frmVRubr::frmVRubr(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmVRubr"),
                           QStringLiteral("Rubrica Telefonica")) {
  // The designed size is also the least the window keeps; the layout follows its size.
  setMinimumSize(ui::TwipsToPixelsX(13000, this), ui::TwipsToPixelsY(9300, this));
  resize(minimumSize());
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  // The pictures are sorted by image list while the tools are added and assigned afterwards, one
  // call for each list. Cancella, for example, puts "Cancella,Delete" into list 0.
  QStringList pictures[3];
  int id = 0;
  for (const BookTool& t : kTools) {
    band->addTool(QString::fromUtf8(t.name), {.caption = QString::fromUtf8(t.caption),
                                              .id = id++,
                                              .toolTip = QString::fromUtf8(t.toolTip)});
    pictures[t.list] << QString::fromUtf8(t.name) + QLatin1Char(',') + QLatin1String(t.picture);
  }
  for (int list = 0; list < 3; ++list)
    core::ActBarIco(ActiveBarPrc, core::kBand, pictures[list], list);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  auto* letters = new QGridLayout;
  for (int i = 0; i < 26; ++i) {
    auto* b = new QPushButton(QString(QChar(u'A' + i)), this);
    b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    b->setFixedWidth(ui::TwipsToPixelsX(480, this));
    // The index is captured by value, so each button keeps its own: 0 for A up to 25 for Z.
    connect(b, &QPushButton::clicked, this, [this, i] { selectLetter(i); });
    // Two rows of thirteen: M (12) ends the first at row 0, column 12, and N (13) starts the
    // second at row 1, column 0.
    letters->addWidget(b, i / 13, i % 13);
    Command << b;
  }
  layout->addLayout(letters);
  auto* searchRow = new QHBoxLayout;
  MaskEdBox12 = upperBox(this, QStringLiteral("MaskEdBox12"), 40);
  MaskEdBox12->setToolTip(QStringLiteral("Ricerca per ..."));
  searchRow->addWidget(MaskEdBox12, 1);
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  searchRow->addWidget(Image1);
  layout->addLayout(searchRow);

  DatRubr = new db::DataControl(this, QStringLiteral("DatRubr"));
  GridRubr = new BookGrid(this, this);
  int c = 0;
  for (const BookColumn& col : kColumns) {
    GridRubr->Columns().Add(c).setDataField(QLatin1String(col.field));
    GridRubr->Columns()[c++].setCaption(QString::fromUtf8(col.caption));
  }
  GridRubr->setDataSource(DatRubr);
  GridRubr->setAllowUpdate(true);
  connect(GridRubr, &ui::DataGrid::afterColUpdate, this, [this](int column) { cutValue(column); });
  connect(GridRubr, &QAbstractItemView::doubleClicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. GridRubr_DblClick()"), [&] { Telefono(); });
  });
  layout->addWidget(GridRubr, 1);

  // textChanged also fires for changes made by code, so the clearing of the box in selectLetter()
  // and ImportaRubr() comes through here too. The check on the recordset covers the time before
  // the first list is opened.
  connect(MaskEdBox12, &QLineEdit::textChanged, this, [this](const QString&) {
    const db::Recordset::Ptr rs = DatRubr->recordset();
    if (rs && rs->isOpen())
      core::ElaboraRicerca(rs, MaskEdBox12, QStringLiteral("NOMINATIVO LIKE '"));
  });
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    // The company's own picture beside the search box, when it has one.
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon45.gif");
    core::VerifUDF(Image1, folder, file);
  });
}

frmVRubr::~frmVRubr() = default;

// Both ends are tested because an empty recordset, or one moved past its rows, has no current row
// to read or delete.
bool frmVRubr::hasRow() const {
  const db::Recordset::Ptr rs = DatRubr->recordset();
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

void frmVRubr::listLetter(const QString& letter) {
  QString condition = QStringLiteral("CNT0 = ") + db::sql::quoteText(letter);
  QString order = QStringLiteral("Nominativo");
  core::QueryDB2(DatRubr, QStringLiteral("tbRubr"), condition, order);
  // Set after the query, so an exception there leaves the letter of the rows still listed.
  letter_ = letter;
}

// Expects 0 to 25. The letter is listed first and the buttons change afterwards, all enabled
// before the chosen one is disabled, so that the previous letter becomes available again. The
// focus ends in the search box, ready for typing a name.
void frmVRubr::selectLetter(int index) {
  core::runProcedure(QStringLiteral("Sect. Command_Click()"), [&] {
    listLetter(QString(QChar(u'A' + index)));
    for (QPushButton* b : Command) b->setEnabled(true);
    const db::Recordset::Ptr rs = DatRubr->recordset();
    if (rs && rs->RecordCount() > 0) {
      GridRubr->setCol(1);
      GridRubr->setFocus();
    }
    Command[index]->setEnabled(false);
    MaskEdBox12->setText(QString());
    MaskEdBox12->setFocus();
  });
}

void frmVRubr::activate() {
  // Back from a box of its own, the dialler or another window: the letter "A" again.
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    Command[0]->setFocus();
    listLetter(QStringLiteral("A"));
  });
}

void frmVRubr::toolClick(const QString& tool) {
  ui::Tool* t = ActiveBarPrc->tool(core::kBand, tool);
  // The tool stays disabled while its action runs, so a second click cannot start it again, not
  // even when Cancella() lets pending events through.
  if (t) t->setEnabled(false);
  core::runTool(tool, {{"Crea Nominativo", [this] { CreaNominativo(); }},
                       {"Cancella", [this] { Cancella(); }},
                       {"Elenca Alfa", [this] { ElencaAlfa(); }},
                       {"Recupera", [this] { Recupera(); }},
                       {"Recupera Tutti", [this] { ImportaRubr(); }},
                       {"Telefono", [this] { Telefono(); }},
                       {"Stampa", [this] { Stampa(); }},
                       {"Uscita", [this] {
                          ui::restorePointer();
                          Uscita();
                        }}});
  // Uscita may have unloaded the window during the call, so the tool is touched again only if the
  // window is still there.
  if (t && !unloaded()) t->setEnabled(true);
}

// Adds a row that already belongs to the current list: with C shown, both CNT0 and the name start
// as "C", and the user then types over the name. If the row cannot be written, the list and the
// focus stay as they are.
void frmVRubr::CreaNominativo() {
  if (!core::writeCallerRow(DatRubr, 2, [&](db::Recordset& r) {
        r("CNT0") = letter_;
        r("NOMINATIVO") = letter_;
      }))
    return;
  DatRubr->recordset()->MoveLast();
  GridRubr->setFocus();
}

void frmVRubr::Cancella() {
  if (!hasRow()) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  // While this tag stands cutValue() returns at once, so changes of value during the delete and
  // the requery are not written back. It must be cleared at the end, or later edits would no
  // longer be cut.
  ui::SetTag(GridRubr, QStringLiteral("X"));
  core::runProcedure(QStringLiteral("Sect. Cancella()"), [&] {
    int flag = 0;
    const db::Recordset::Ptr rs = DatRubr->recordset();
    // Only a result of 0 counts as done; otherwise the list is not read again.
    if (core::BlockDBAdo(3, rs, QString(), flag) == 0) {
      rs->Requery();
      QCoreApplication::processEvents();
    }
  });
  ui::SetTag(GridRubr, QString());
}

// Lists without a condition and leaves letter_ alone, so a name created from the full list is
// still filed under the letter last listed.
void frmVRubr::ElencaAlfa() {
  QString none, order;
  core::QueryDB2(DatRubr, QStringLiteral("tbRubr"), none, order);
  MaskEdBox12->setFocus();
}

void frmVRubr::Recupera() {
  // A no is a choice here and not a cancel: yes opens the picker with C, no opens it with F.
  const bool customers = core::ListCard::askMessage(285);
  pickers::SeekCF(customers ? QStringLiteral("C") : QStringLiteral("F"), QStringLiteral("40"));
  selectLetter(0);
}

// Uses DatRubr itself for the lookup, which replaces the rows in the grid; the caller has to list
// a letter again afterwards. A name already in the book is updated, so repeating the import does
// not add it twice.
bool frmVRubr::importName(const QString& name, const QVariant& phone, const QVariant& phone2,
                          const QVariant& fax, const QVariant& fax2) {
  // The name is looked up as it stands, apostrophes and all, quoted as a text.
  QString lookup =
      QStringLiteral("SELECT * FROM tbRubr WHERE RTrim(NOMINATIVO) = ") + db::sql::quoteText(name);
  QString none;
  core::QueryDB2(DatRubr, QString(), lookup, none);
  const db::Recordset::Ptr rs = DatRubr->recordset();
  const bool found = rs && !rs->eof();
  // Mode 1 writes to the row found, mode 2 adds one. Only an added row gets its name and letter,
  // "Rossi" going under "R"; NOTE is not written in either case.
  return core::writeCallerRow(DatRubr, found ? 1 : 2, [&](db::Recordset& r) {
    if (!found) {
      r("CNT0") = name.left(1);
      r("NOMINATIVO") = name;
    }
    // The numbers are written even when the source has none, so a blank there clears the one in
    // the book.
    r("TELEFONO") = trimmed(phone);
    r("TELEFONO1") = trimmed(phone2).left(30);
    r("FAX") = trimmed(fax);
    r("FAX1") = trimmed(fax2).left(30);
  });
}

// Goes through customers, then suppliers, and passes each name to importName(). A source that does
// not open, or a name that cannot be written, ends the whole import, while names already written
// stay. Exceptions are caught here so that the tag, the progress bar and the connection are still
// put back.
void frmVRubr::ImportaRubr() {
  if (!core::ListCard::askMessage(286)) return;
  // Declared outside the try so that the error message can say which name was being imported.
  QString current;
  db::Connection::Ptr cn;
  ui::Hourglass busy;
  ui::SetTag(GridRubr, QStringLiteral("X"));
  setProgress(50);
  MaskEdBox12->setText(QString());
  try {
    for (const char* table : {"tbClienti", "tbFornitori"}) {
      db::Recordset::Ptr source;
      const QString sql = QStringLiteral(
                              "SELECT NOMINATIVO, TELEFONO, TELEFONOO, FAX, FAXX, NOMINATIVO1, "
                              "TELEFONO1, FAX1 FROM ") +
                          QLatin1String(table) + QStringLiteral(" ORDER BY NOMINATIVO");
      if (core::ApriDBAdo(nullptr, nullptr,
                          core::session().PathDitta + QStringLiteral("CLIENTI.mdf"), sql, cn,
                          source) != 0)
        break;
      bool stopped = false;
      for (; !source->eof() && !stopped; source->MoveNext()) {
        current = trimmed(source->field("NOMINATIVO").Value());
        // The continue still runs MoveNext() in the loop header, so rows without a name are passed
        // over.
        if (current.isEmpty()) continue;
        stopped = !importName(current, source->field("TELEFONO").Value(),
                              source->field("TELEFONOO").Value(), source->field("FAX").Value(),
                              source->field("FAXX").Value());
        // A row may carry a second name, which becomes an entry of its own with one telephone and
        // one fax; the empty QVariants make its second numbers blank.
        const QString second = trimmed(source->field("NOMINATIVO1").Value());
        if (stopped || second.isEmpty()) continue;
        current = second;
        stopped = !importName(current, source->field("TELEFONO1").Value(), QVariant(),
                              source->field("FAX1").Value(), QVariant());
      }
      source->Close();
      setProgress(100);
      if (stopped) break;
    }
    // DatRubr still holds the last lookup here, so a real list has to be loaded for the grid.
    listLetter(QStringLiteral("A"));
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Rif. ") + current);
  }
  ui::SetTag(GridRubr, QString());
  setProgress(0);
  if (cn && cn->isOpen()) cn->Close();
}

// Reached from the toolbar and from a double click in the grid. The dialler's caption is the tool
// tip of tool 5, and message 5 or 165 appears instead of it when there is no row or the number is
// blank.
void frmVRubr::Telefono() {
  const QString caption = ActiveBarPrc->band(core::kBand)->toolAt(5)->toolTip();
  if (!hasRow()) {
    core::ListCard::showMessage(5);
    return;
  }
  const QString number = trimmed(DatRubr->recordset()->field("TELEFONO").Value());
  if (number.isEmpty()) {
    core::ListCard::showMessage(165);
    return;
  }
  showDialler(this, caption, number);
}

void frmVRubr::Stampa() {
  ui::Hourglass busy;
  core::Session& s = core::session();
  int modal = 0, mode = 0, printIt = 0;
  QString path = s.PathStampe + QStringLiteral("RubrNote.rpt");
  QString selection;
  print::RptData listed;
  // The report is handed the book's own data control, and the selection text stays empty.
  listed.control = DatRubr;
  print::StampRpt(modal, mode, printIt, path, listed, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

// The yes is kept as a tag on Image1 and later edits pass without a question. A refusal stores
// nothing, so the next attempt asks again.
bool frmVRubr::nameEditAllowed() {
  if (ui::Tag(Image1) == QLatin1String("x")) return true;
  if (!core::ListCard::askMessage(3)) return false;
  ui::SetTag(Image1, QStringLiteral("x"));
  GridRubr->setFocus();
  return true;
}

// The range check comes before kColumns is indexed and leaves out column 0. A name of 45
// characters keeps its first 40; a telephone number of exactly 30 is not written again.
void frmVRubr::cutValue(int column) {
  if (ui::Tag(GridRubr) == QLatin1String("X") || column < 1 || column > 6) return;
  // Longer texts are cut, not refused.
  db::Field f = DatRubr->recordset()->field(QLatin1String(kColumns[column].field));
  const QString text = f.Value().toString();
  if (text.size() > kColumns[column].width) f.setValue(text.left(kColumns[column].width));
}

// Escape takes the same way out as the Uscita tool, and the event is accepted so that it goes no
// further.
void frmVRubr::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    Uscita();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmVRubr::unload() {}

void registerPhoneBookWindow() { core::registerWindow<frmVRubr>(QStringLiteral("frmVRubr")); }

}  // namespace parties
