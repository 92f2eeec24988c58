/*
 * Shows and maintains two lists of the company's job-order database in one window: the coded items
 * of tbVarie and the serial numbers of tbMatricole. The constructor builds the coded-item layout
 * and setSerialLayout turns it into the other; the window's Tag says which one holds. Locking,
 * creation, deletion and the running of searches go through core::ListCard, which asks the window
 * for table and key by hooks. RifElenco, RifMatricole and pickCodedItem each create a window, open
 * its list, show it modally, take the chosen row while the Tag still stands, and destroy it.
 */
#include "joborders/frmVarie.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "contracts/captions.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "joborders/boxes.h"
#include "joborders/captions.h"
#include "joborders/frmComm.h"
#include "joborders/frmCommVR.h"
#include "joborders/frmSqlComm.h"
#include "pickers/docnote.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/stamprpt.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// A stored caption line holds one caption every 19 characters, of which the first 15 are used and
// the other 4 are spacing.
constexpr int kCaptionLength = 15;
constexpr int kCaptionStep = 19;
// The newest rows an empty search shows with FastExe.
constexpr int kNewest = 26;
constexpr double kSerialColumn = 2715;
constexpr double kSerialNote = 7080;
// The company's captions for the serial list are cut to this many characters.
constexpr int kSerialCaption = 12;

// Worked out at each call, because the folder belongs to the company open in the session.
QString codedListsDb() { return core::session().PathDitta + QStringLiteral("COMMESSE.mdf"); }

// The list starts empty, until a search, when the lists open fast and on a selection.
QString codedListsLimit() {
  const core::Session& s = core::session();
  return s.FastExe && s.QrySelCF ? QStringLiteral(" LIMIT 0") : QString();
}

// NOTE is not among the fields, which is why Note() reads it with a query of its own when called
// from the list.
QString codedListFields() {
  QString fields = QStringLiteral("CODDES, DESCRIZIONE");
  for (int i = 1; i <= 10; ++i) fields += QStringLiteral(", CAMPO") + QString::number(i);
  return fields;
}

}  // namespace

// Cuts a line at fixed positions: the captions start at 0, 19, 38, 57 and 76, so the second covers
// characters 19 to 33. A line that ends early gives empty text for the rest.
std::array<QString, 5> captionsOfLine(const QString& line) {
  // Leading blanks go too, so the positions count from the first visible character.
  const QString text = line.trimmed();
  std::array<QString, 5> out;
  for (int i = 0; i < 5; ++i) out[size_t(i)] = text.mid(i * kCaptionStep, kCaptionLength);
  return out;
}

// Lays the window out for the coded items. The controls come first, then the ListCard that works
// on them, and last the texts and the configured captions.
frmVarie::frmVarie(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmVarie"), QStringLiteral("Elenco ...")) {
  resize(780, 520);
  auto* layout = new QVBoxLayout(this);
  ActiveBar1 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar1"));
  ui::Band* band = ActiveBar1->addBand(core::kBand, ui::BandKind::ToolBar);
  struct Tool {
    const char* name;
    const char* toolTip;
    int id;
  };
  // "Conferma" is created hidden, since it has a meaning only when the window is opened to choose
  // a row; setPicking and RifMatricole show it.
  const Tool tools[] = {{"Nuovo", "Crea (F4)", 0},
                        {"Elimina", "Cancella (F5)", 1},
                        {"Note", "Note", 5},
                        {"Stampa", "Stampa (F8)", 2},
                        {"Conferma", "Conferma (F2)", 4},
                        {"Uscita", "Uscita (Esc)", 3}};
  for (const Tool& t : tools)
    band->addTool(QLatin1String(t.name), {.caption = QLatin1String(t.name),
                                          .id = t.id,
                                          .toolTip = QLatin1String(t.toolTip),
                                          .visible = qstrcmp(t.name, "Conferma") != 0});
  connect(ActiveBar1, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatVarie = new db::DataControl(this, QStringLiteral("DatVarie"));
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;

  auto* list = new QVBoxLayout(tabs.list);
  auto* searches = new QHBoxLayout;
  MaskEdBox1 = new ui::MaskEdBox(tabs.list, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setMask(upperMask(15));
  MaskEdBox1->setToolTip(QStringLiteral("Ricerca per Codice"));
  MaskEdBox2 = new ui::MaskEdBox(tabs.list, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setMask(upperMask(50));
  MaskEdBox2->setToolTip(QStringLiteral("Ricerca per Descrizione"));
  searches->addWidget(MaskEdBox1);
  searches->addWidget(MaskEdBox2, 1);
  list->addLayout(searches);
  GridVarie = new ui::DataGrid(tabs.list, QStringLiteral("GridVarie"));
  GridVarie->Columns().Add(0).setDataField(QStringLiteral("CODDES"));
  GridVarie->Columns()[0].setCaption(QStringLiteral("Codice"));
  GridVarie->Columns().Add(1).setDataField(QStringLiteral("DESCRIZIONE"));
  GridVarie->Columns()[1].setCaption(QStringLiteral("Descrizione"));
  // CAMPO1 to CAMPO10 take columns 2 to 11. readCaptions relies on this when it starts from column
  // 2.
  for (int i = 1; i <= 10; ++i) {
    GridVarie->Columns().Add(i + 1).setDataField(QStringLiteral("CAMPO") + QString::number(i));
    GridVarie->Columns()[i + 1].setCaption(QStringLiteral("Campo ") + QString::number(i));
  }
  GridVarie->setAllowUpdate(false);
  GridVarie->setDataSource(DatVarie);
  list->addWidget(GridVarie, 1);

  auto* card = new QGridLayout(tabs.card);
  Label1 = ui::newLabel(tabs.card, QStringLiteral("Label1"), QStringLiteral("Codice"));
  MaskEdBox3 = new ui::MaskEdBox(tabs.card, QStringLiteral("MaskEdBox3"));
  MaskEdBox3->setMask(upperMask(15));
  Label2 = ui::newLabel(tabs.card, QStringLiteral("Label2"), QStringLiteral("Descrizione"));
  MaskEdBox4 = new ui::MaskEdBox(tabs.card, QStringLiteral("MaskEdBox4"));
  MaskEdBox4->setMask(upperMask(50));
  card->addWidget(Label1, 0, 0);
  card->addWidget(MaskEdBox3, 0, 1);
  card->addWidget(Label2, 1, 0);
  card->addWidget(MaskEdBox4, 1, 1, 1, 4);
  Frame1 = new QGroupBox(QStringLiteral(" Dati tecnici ... "), tabs.card);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* technical = new QGridLayout(Frame1);
  Label3 = ui::newLabel(Frame1, QStringLiteral("Label3"), QString());
  Label4 = ui::newLabel(Frame1, QStringLiteral("Label4"), QString());
  for (QLabel* l : {Label3, Label4}) l->setFont(QFont(QStringLiteral("Courier New")));
  technical->addWidget(Label3, 0, 0, 1, 5);
  technical->addWidget(Label4, 3, 0, 1, 5);
  // The boxes are named MaskEdBox5 to MaskEdBox14. The first five stand on row 2 and the others on
  // row 5, below the caption lines of rows 0 and 3.
  for (int i = 0; i < 10; ++i) {
    auto* box = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox") + QString::number(i + 5));
    box->setMaxLength(15);
    Campo[size_t(i)] = box;
    technical->addWidget(box, i < 5 ? 2 : 5, i % 5);
  }
  // Named Label5 to Label8 and hidden until setSerialLayout fills and shows them.
  for (int i = 0; i < 4; ++i) {
    LabelMat[size_t(i)] =
        ui::newLabel(Frame1, QStringLiteral("Label") + QString::number(i + 5), QString());
    LabelMat[size_t(i)]->hide();
  }
  // The serial layout keeps the first and fourth field of each row: their captions stand
  // above them.
  technical->addWidget(LabelMat[0], 1, 0);
  // Column 3 matches Campo[3] on the upper row and Campo[8] on the lower, since 8 % 5 = 3.
  technical->addWidget(LabelMat[1], 1, 3);
  technical->addWidget(LabelMat[2], 4, 0);
  technical->addWidget(LabelMat[3], 4, 3);
  card->addWidget(Frame1, 2, 0, 1, 5);
  card->setRowStretch(3, 1);
  ui::FieldBinding::bind(MaskEdBox3, DatVarie, QStringLiteral("CODDES"));
  ui::FieldBinding::bind(MaskEdBox4, DatVarie, QStringLiteral("DESCRIZIONE"));
  for (int i = 0; i < 10; ++i)
    ui::FieldBinding::bind(Campo[size_t(i)], DatVarie,
                           QStringLiteral("CAMPO") + QString::number(i + 1));
  QList<ui::MaskEdBox*> cardBoxes{MaskEdBox3, MaskEdBox4};
  for (ui::MaskEdBox* b : Campo) cardBoxes << b;
  for (ui::MaskEdBox* box : cardBoxes)
    core::onLostFocus(
        box, [this, box] { core::VrfSSTab0(1, SSTab1, box); }, core::FocusRun::AfterMove);

  // Both events are wired for both boxes; changed() and left() decide by the session's RicTab
  // which of the two starts the search.
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2}) {
    connect(box, &QLineEdit::textChanged, this, [this, box](const QString&) { changed(box); });
    core::onLostFocus(box, [this, box] { left(box); });
  }

  core::ListCard::Hooks hooks;
  // The hooks ask table() and keyField() when they run, not now, because the Tag may be switched
  // to the serial list after construction. The key is read from the list's current row.
  hooks.lockSql = [this]() -> QString {
    return QStringLiteral("SELECT * FROM ") + table() + QStringLiteral(" WHERE ") + keyField() +
           QStringLiteral(" = ") +
           QString::number(DatVarie->recordset()->field(keyField()).Value().toLongLong());
  };
  hooks.keyField = [this] { return keyField(); };
  hooks.cardTools = [this](bool on) {
    for (const char* t : {"Nuovo", "Elimina"})
      ActiveBar1->tool(core::kBand, QLatin1String(t))->setEnabled(!on);
  };
  hooks.listReport = [this] { Stampa(); };
  // The card tab is hidden when serial numbers are being picked; a double click then does nothing.
  hooks.doubleClick = [this] {
    if (SSTab1->isTabVisible(1)) SSTab1->setTab(1);
  };
  card_ = new core::ListCard(this, SSTab1, DatVarie, GridVarie, hooks);

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    // Set before anything asks serials(); a caller that wants the other list changes it through
    // setSerialLayout.
    ui::SetTag(this, kCodedListTag);
    core::ActBarIco(ActiveBar1, core::kBand,
                    {QStringLiteral("Nuovo,New"), QStringLiteral("Elimina,Delete")}, 1);
    core::ActBarIco(ActiveBar1, core::kBand,
                    {QStringLiteral("Note,Legend"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")},
                    0);
  });
  // The texts first, so that the configured captions stand over them.
  core::applyWindowTexts(this);
  readCaptions();
}

frmVarie::~frmVarie() = default;

// The Tag holds both the layout and the outcome: codedListPick accepts a row only while the
// expected value is still there.
bool frmVarie::serials() const { return ui::Tag(this) == kSerialListTag; }

QString frmVarie::table() const {
  return serials() ? QStringLiteral("tbMatricole") : QStringLiteral("tbVarie");
}

// The list's query must include this column, because the lock statement takes the row's key from
// the list. That is why the queries below end with SQZ or CODICE.
QString frmVarie::keyField() const {
  return serials() ? QStringLiteral("CODICE") : QStringLiteral("SQZ");
}

int frmVarie::lockFlag() const { return card_->lockFlag(); }

// Puts the company's own titles for the technical fields on the card and the grid. With no company
// open, no settings row or blank texts, the built-in ones remain.
void frmVarie::readCaptions() {
  if (core::session().PathDitta.isEmpty()) return;
  core::runProcedure(QStringLiteral("Sect. ElabCampi()"), [&] {
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(nullptr, nullptr, QStringLiteral("SLT") + codedListsDb(),
                        QStringLiteral("SELECT DATITECNICI, STRINGA1, STRINGA2 FROM tbVarieCnf "
                                       "ORDER BY SQZ LIMIT 1"),
                        cn, rs) != 0)
      return;
    if (!rs->eof()) {
      const QString title = rs->field("DATITECNICI").Value().toString().trimmed();
      if (!title.isEmpty()) Frame1->setTitle(QLatin1Char(' ') + title + QLatin1Char(' '));
      const std::pair<const char*, QLabel*> lines[] = {{"STRINGA1", Label3}, {"STRINGA2", Label4}};
      // STRINGA1 heads columns 2 to 6 and STRINGA2 columns 7 to 11. The step of 5 is taken even
      // after a blank line, so the second never slides onto the first's columns.
      int first = 2;
      for (const auto& [field, label] : lines) {
        const QString line = rs->field(field).Value().toString().trimmed();
        if (!line.isEmpty()) {
          label->setText(line);
          // The card shows the line whole in a fixed-width font, while the grid gets it cut into
          // five headings.
          const std::array<QString, 5> captions = captionsOfLine(line);
          for (int i = 0; i < 5; ++i)
            GridVarie->Columns()[first + i].setCaption(captions[size_t(i)]);
        }
        first += 5;
      }
    }
    rs->Close();
    cn->Close();
  });
}

// Turns the window just built into the serial list by pointing grid and boxes at other fields. It
// must run before the list is opened. Inside, the order counts: built-in captions, then the
// dictionary's, then the company's, and only then the card's labels, which copy the grid's
// headings.
void frmVarie::setSerialLayout() {
  ui::SetTag(this, kSerialListTag);
  const std::tuple<const char*, const char*, double> columns[] = {
      {"MATRICOLA", "Matricola", kSerialColumn},
      {"MANUALE", "Manuale", kSerialColumn},
      {"SCHEMA1", "Schema 1", kSerialColumn},
      {"SCHEMA2", "Schema 2", kSerialColumn},
      {"XXX", "Note", kSerialNote}};
  int c = 0;
  for (const auto& [field, caption, width] : columns) {
    GridVarie->Columns()[c].setDataField(QLatin1String(field));
    GridVarie->Columns()[c].setCaption(QLatin1String(caption));
    GridVarie->Columns()[c].setWidth(width);
    ++c;
  }
  // The columns left over from the coded items lose their field as well as being hidden, because
  // the serial query does not return CAMPO fields.
  for (; c < GridVarie->Columns().Count(); ++c) {
    GridVarie->Columns()[c].setDataField(QString());
    GridVarie->Columns()[c].setVisible(false);
  }
  core::DizionForm(core::kWindowTextsEdition, objectName(), this, QStringLiteral("00980"));
  // The company's own captions: line 11 the serial number, 12 the manual, 14 the schemes.
  QStringList lines;
  if (contracts::readContractsSettings(commesseConfigPath(), lines)) {
    const std::array<QString, 25> custom = jobOrderCaptions(lines);
    // Entry of the file -> list column.
    const std::pair<int, int> uses[] = {{11, 0}, {12, 1}, {14, 2}, {14, 3}};
    for (const auto& [entry, col] : uses) {
      // A blank entry leaves the caption already in place.
      const QString caption = custom[size_t(entry)].left(kSerialCaption);
      if (!caption.isEmpty()) GridVarie->Columns()[col].setCaption(caption);
    }
  }
  // The card: the code goes, four technical fields and the wide field hold the serial data.
  Frame1->setTitle(QString());
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, MaskEdBox3, Label3, Label4}) w->hide();
  // CODDES is not a field of this list, so the hidden box must not stay bound to it.
  ui::FieldBinding::of(MaskEdBox3)->setDataField(QString());
  // These six boxes are dropped, which leaves 0, 3, 5 and 8 for the serial data.
  for (int i : {1, 2, 4, 6, 7, 9}) {
    ui::FieldBinding::of(Campo[size_t(i)])->setDataField(QString());
    Campo[size_t(i)]->hide();
  }
  const std::tuple<int, const char*, int> kept[] = {
      {0, "MATRICOLA", 20}, {3, "MANUALE", 20}, {5, "SCHEMA1", 30}, {8, "SCHEMA2", 30}};
  const int captionOf[] = {0, 1, 2, 2};
  int n = 0;
  // `n` counts the labels in the order of `kept`, so the second label stands above Campo[3], the
  // third above Campo[5] and the fourth above Campo[8].
  for (const auto& [i, field, length] : kept) {
    Campo[size_t(i)]->setMaxLength(length);
    ui::FieldBinding::of(Campo[size_t(i)])->setDataField(QLatin1String(field));
    LabelMat[size_t(n)]->setText(GridVarie->Columns()[captionOf[n]].Caption());
    LabelMat[size_t(n)]->show();
    ++n;
  }
  // The former description box becomes the note field XXX, with its own length, width and label.
  MaskEdBox4->setMask(upperMask(30));
  ui::SetWidth(MaskEdBox4, kSerialNote);
  ui::FieldBinding::of(MaskEdBox4)->setDataField(QStringLiteral("XXX"));
  Label2->setText(GridVarie->Columns()[4].Caption());
  // In this layout search() applies the two boxes to MATRICOLA and MANUALE, so their masks change
  // as well.
  MaskEdBox1->setMask(upperMask(20));
  MaskEdBox2->setMask(upperMask(21));
  // Note() looks a row up in tbVarie by SQZ, which the serial list does not have. Hiding the tools
  // also closes F8, because the keys go through toolOffered.
  for (const char* t : {"Stampa", "Note"})
    ActiveBar1->tool(core::kBand, QLatin1String(t))->setVisible(false);
}

// Prepares the window for choosing a row: the list cannot be added to, deleted from or printed,
// and "Conferma" appears. The keys F4, F5 and F8 follow, since they obey the state of the tools.
void frmVarie::setPicking() {
  for (const char* t : {"Nuovo", "Elimina", "Stampa"})
    ActiveBar1->tool(core::kBand, QLatin1String(t))->setEnabled(false);
  ActiveBar1->tool(core::kBand, QStringLiteral("Conferma"))->setVisible(true);
  card_->setPicking();
}

// Lets a key act only where its tool could be clicked, so hiding or disabling a tool is enough to
// close the shortcut too.
bool frmVarie::toolOffered(const char* tool) const {
  const ui::Tool* t = ActiveBar1->tool(core::kBand, QLatin1String(tool));
  return t && t->visible() && t->enabled();
}

void frmVarie::toolClick(const QString& tool) {
  core::runTool(tool,
                {{"Nuovo", [this] { Nuovo(); }},
                 {"Elimina", [this] { Elimina(); }},
                 {"Note", [this] { Note(); }},
                 {"Stampa", [this] { card_->print(); }},
                 {"Conferma", [this] { Conferma(); }},
                 {"Uscita", [this] { cancel(); }}},
                QStringLiteral("Sect. ActiveBar1_ToolClick()"));
}

// Starts a row with the session's proposed code and an empty text, in the fields of the current
// layout. When createFilled reports failure the focus is left alone.
void frmVarie::Nuovo() {
  const bool serial = serials();
  if (!card_->createFilled([serial](const db::RecordsetPtr& rs) {
        const QString code = core::session().AutoCda;
        if (serial) {
          rs->field("MATRICOLA").setValue(code);
          rs->field("XXX").setValue(QString());
        } else {
          rs->field("CODDES").setValue(code);
          rs->field("DESCRIZIONE").setValue(QString());
        }
      }))
    return;
  card_->clearBookmark();
  // The serial layout hides MaskEdBox3, and the focus then goes to MaskEdBox4.
  ui::MaskEdBox* first = MaskEdBox3->isVisibleTo(this) ? MaskEdBox3 : MaskEdBox4;
  first->setFocus();
  // Selects up to the 15 characters of the code box, so that typing replaces the proposed code.
  first->setSelection(0, 15);
}

// Looks for the code in the working year's job orders and in tbListt. A failed read answers true,
// so a code whose use could not be checked is not deleted.
bool frmVarie::inUse(const QString& code) {
  return core::runProcedure(
      QStringLiteral("Sect. Elimina()"),
      [&]() -> bool {
        db::ConnectionPtr cn;
        db::RecordsetPtr rs;
        if (core::ApriDBAdo(nullptr, nullptr, codedListsDb(), QString(), cn, rs) != 0) return true;
        const QString yy = core::session().AnnoSuff;
        QStringList tables;
        // Without the working year's rows the year has no job orders to look at.
        if (core::CancTBAdo(cn, QStringLiteral("tbComm") + yy, 1) != 0)
          tables << QStringLiteral("tbCom") + yy;
        // Searched in every case, also when the year's table was left out.
        tables << QStringLiteral("tbListt");
        bool used = false;
        // One matching row settles the question, hence LIMIT 1 and the break: a code found in the
        // first table is not looked up in the second.
        for (const QString& t : tables) {
          if (core::ApriDBAdo(nullptr, nullptr, codedListsDb(),
                              QStringLiteral("SELECT NUMERO_DOC FROM ") + t +
                                  QStringLiteral(" WHERE CODDES = ") + db::sql::quoteText(code) +
                                  QStringLiteral(" LIMIT 1"),
                              cn, rs) != 0)
            return true;
          used = !rs->eof();
          rs->Close();
          if (used) break;
        }
        cn->Close();
        // Shown when the code was really found; a failed read leaves earlier and does not claim
        // that it is in use.
        if (used) core::ListCard::showMessage(47);
        return used;
      },
      true);
}

// The function given to remove() is a veto: false stops the deletion. Serial numbers are removed
// without a check on their use.
void frmVarie::Elimina() {
  const bool serial = serials();
  card_->remove([this, serial] {
    if (serial) return true;
    return !inUse(DatVarie->recordset()->field("CODDES").Value().toString().trimmed());
  });
}

// From the card the note is opened on the window's own recordset and can be edited; from the list
// it is read apart and opened for viewing.
void frmVarie::Note() {
  core::runProcedure(QStringLiteral("Sect. Note()"), [&] {
    if (!card_->hasRow()) {
      core::ListCard::showMessage(5);
      return;
    }
    bool editable = card_->onCard();
    if (editable) {
      pickers::DocNote(3, DatVarie->recordset(), QString(), nullptr, editable);
      return;
    }
    // The list holds no notes: they are read for viewing.
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(
            nullptr, nullptr, codedListsDb(),
            QStringLiteral("SELECT SQZ, NOTE FROM tbVarie WHERE SQZ = ") +
                QString::number(DatVarie->recordset()->field("SQZ").Value().toLongLong()),
            cn, rs) != 0)
      return;
    // The row may have been deleted since the list was read; nothing opens then.
    if (!rs->eof()) pickers::DocNote(3, rs, QString(), nullptr, editable);
    rs->Close();
    cn->Close();
  });
}

// The window's title is passed to the report as its Titolo formula, so the caption set by the
// opener also heads the print.
void frmVarie::Stampa() {
  ui::Hourglass busy;
  core::Session& s = core::session();
  s.StmpFormule[0] = QStringLiteral("Titolo+'") + windowTitle() + QLatin1Char('\'');
  int modal = -1, mode = 0, printIt = 0;
  QString path = s.PathStampe + QStringLiteral("CommElenc.rpt");
  QString selection;
  print::RptData none;
  print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

// Only hides the window, which ends the opener's exec(). The Tag and the current row stay as they
// are, and the opener reads its choice from them.
void frmVarie::Conferma() {
  if (!card_->hasRow()) {
    core::ListCard::showMessage(5);
    return;
  }
  hide();
}

void frmVarie::cancel() { card_->cancelPick(); }

void frmVarie::changed(ui::MaskEdBox* box) {
  // RicTab: a change searches only when it emptied the box; leaving it searches otherwise.
  if (core::session().RicTab && !box->text().trimmed().isEmpty()) return;
  search(box);
}

// Acts when RicTab delays the search until the box is left. A box left blank needs nothing,
// because changed() searched when it was emptied.
void frmVarie::left(ui::MaskEdBox* box) {
  if (!core::session().RicTab || box->text().trimmed().isEmpty()) return;
  // A filled first box takes precedence: leaving the second does not replace its result.
  if (box == MaskEdBox2 && !MaskEdBox1->text().trimmed().isEmpty()) return;
  search(box);
}

// Builds the query parts for the box and leaves the run to ListCard. The columns come from
// StrAdo0, so the caller must set it before the window is shown.
void frmVarie::search(ui::MaskEdBox* box) {
  // Nothing is searched while the card is open, so the recordset its boxes are bound to is not
  // replaced under them.
  if (SSTab1->Tab() != 0 || !box->isVisibleTo(this)) return;
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    const core::Session& s = core::session();
    const db::RecordsetPtr rs = DatVarie->recordset();
    const bool blank = box->text().trimmed().isEmpty();
    // With FastExe a blank box on an empty list stays without effect, so a list that opened empty
    // is not filled by accident.
    if (s.FastExe && blank && (!rs || !rs->isOpen() || rs->RecordCount() == 0)) return;
    const bool serial = serials();
    // The first box searches the code or serial number, the second the description or manual,
    // depending on the layout.
    const QString column =
        serial ? (box == MaskEdBox1 ? QStringLiteral("MATRICOLA") : QStringLiteral("MANUALE"))
               : (box == MaskEdBox1 ? QStringLiteral("CODDES") : QStringLiteral("DESCRIZIONE"));
    // FastExe turns the order round, so that the limit of kNewest keeps the rows with the highest
    // codes.
    const QString order = serial      ? QStringLiteral("MATRICOLA, MANUALE")
                          : s.FastExe ? QStringLiteral("CODDES DESC, SQZ DESC")
                                      : QStringLiteral("CODDES, SQZ");
    // The limit is passed for the coded items with FastExe; the serial list and the ordinary mode
    // pass -1.
    card_->serverSearch(box,
                        QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + table(),
                        column, order, true, !serial && s.FastExe ? kNewest : -1);
  });
}

// The session's FindA chooses the box that gets the focus: the first for 1 and 61, the second for
// other values.
void frmVarie::activate() {
  const int find = core::session().FindA;
  ui::MaskEdBox* box = find == 1 || find == 61 ? MaskEdBox1 : MaskEdBox2;
  if (box->isVisibleTo(this)) box->setFocus();
}

// On the card F2, F4, F5 and Esc only lead back to the list, so a second press is needed to
// confirm, create, delete or leave.
void frmVarie::keyPressEvent(QKeyEvent* event) {
  const bool onCard = SSTab1->Tab() == 1;
  const auto offer = [&](const char* tool) {
    if (toolOffered(tool)) toolClick(QLatin1String(tool));
  };
  switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_F4:
    case Qt::Key_F5:
      event->accept();
      if (onCard)
        SSTab1->setTab(0);
      else
        offer(event->key() == Qt::Key_F2   ? "Conferma"
              : event->key() == Qt::Key_F4 ? "Nuovo"
                                           : "Elimina");
      return;
    case Qt::Key_F8:
      event->accept();
      offer("Stampa");
      return;
    case Qt::Key_F3:
      // Opens the card from the list, unless the card tab was hidden for picking.
      event->accept();
      if (!onCard && SSTab1->isTabVisible(1)) SSTab1->setTab(1);
      return;
    case Qt::Key_Escape:
      event->accept();
      if (onCard)
        SSTab1->setTab(0);
      else
        cancel();
      return;
    default:
      core::DesignedWindow::keyPressEvent(event);
  }
}

void frmVarie::closeEvent(QCloseEvent* event) {
  // A window closed rather than confirmed loses its opener's Tag: the opener takes nothing.
  if (card_->allowClose(event, QString())) core::DesignedWindow::closeEvent(event);
}

void frmVarie::unload() { card_->release(); }

namespace {

// Opens the list window `w` on `sql` and shows it modally; false when the list could not be
// opened (the error was shown).
bool showCodedList(frmVarie* w, const QString& sql) {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  if (core::ApriDBAdo(w, w->DatVarie, codedListsDb(), sql, cn, rs) != 0) return false;
  w->exec();
  return true;
}

// Stores the column list in StrAdo0 as well, because search() builds its SELECT from it; grid and
// pick then find the same fields after a search.
QString codedListSql(frmVarie* w) {
  w->StrAdo0 = codedListFields() + QStringLiteral(", SQZ");
  return QStringLiteral("SELECT ") + w->StrAdo0 +
         QStringLiteral(" FROM tbVarie ORDER BY CODDES, SQZ") + codedListsLimit();
}

// The picked row of a window that came back confirmed with `tag`; null when it did not.
db::RecordsetPtr codedListPick(frmVarie* w, const QString& tag) {
  if (ui::Tag(w) != tag) return nullptr;
  const db::RecordsetPtr rs = w->DatVarie->recordset();
  // An empty list, or a cursor outside the rows, counts as nothing chosen.
  if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) return nullptr;
  return rs;
}

// The last step for each opener: after it neither the window nor its recordset may be used.
void unloadCodedList(frmVarie* w) {
  w->Form_Unload();
  delete w;
}

}  // namespace

// Lets the user choose a coded item for the search dialog (mode 1) or for the current row of
// `rows` (mode 2). The result says whether the list opened, not whether something was chosen.
bool RifElenco(int mode, QWidget* caller, const db::RecordsetPtr& rows) {
  auto* w = new frmVarie(caller);
  // The window must outlive its closing, since its Tag and recordset are read after exec();
  // unloadCodedList deletes it.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  bool opened = false;
  core::runProcedure(QStringLiteral("Sect. RifElenco()"), [&] {
    ui::SetTag(w, kCodedListTag);
    w->setWindowTitle(core::DizionMsg(1376) + QStringLiteral(" ..."));
    const QString sql = codedListSql(w);
    w->setPicking();
    if (!showCodedList(w, sql)) return;
    opened = true;
    const db::RecordsetPtr rs = codedListPick(w, kCodedListTag);
    if (!rs || rs->field("CODDES").Value().isNull()) return;
    const QString code = rs->field("CODDES").Value().toString().trimmed();
    if (mode == 1) {
      // A caller of another type is passed over, and the choice then goes nowhere.
      if (auto* search = qobject_cast<frmSqlComm*>(caller)) search->MaskEdBox12->setText(code);
    } else if (mode == 2 && rows && rows->isOpen() && !rows->eof() && !rows->bof()) {
      core::AggRecAdo(1, rows, QStringLiteral("CODDES"), code);
    }
  });
  // Outside the block, so the window is destroyed also after an early return.
  unloadCodedList(w);
  return opened;
}

// Shows the serial list, for upkeep or, in mode 2, to choose one for the job order in `caller`. As
// with RifElenco, true means that the list opened.
bool RifMatricole(frmCommVR* caller, const QString& caption, int mode) {
  auto* w = new frmVarie(caller);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  bool opened = false;
  core::runProcedure(QStringLiteral("Sect. RifMatricole()"), [&] {
    ui::Hourglass busy;
    w->setSerialLayout();
    w->setWindowTitle(caption);
    // Picking hides the card and the two editing tools, which also closes F3, F4, F5 and the
    // double click.
    if (mode == 2) {
      w->SSTab1->setTabVisible(1, false);
      for (const char* t : {"Nuovo", "Elimina"})
        w->ActiveBar1->tool(core::kBand, QLatin1String(t))->setVisible(false);
      w->ActiveBar1->tool(core::kBand, QStringLiteral("Conferma"))->setVisible(true);
    }
    // CODICE comes last and has no grid column; it is there as the key for the lock statement.
    w->StrAdo0 = QStringLiteral("MATRICOLA, MANUALE, SCHEMA1, SCHEMA2, XXX, CODICE");
    const QString sql = QStringLiteral("SELECT ") + w->StrAdo0 +
                        QStringLiteral(" FROM tbMatricole ORDER BY MATRICOLA, MANUALE") +
                        codedListsLimit();
    // `busy` lives to the end of the block, so without this the wait pointer would stay on while
    // the user works in the modal window.
    ui::restorePointer();
    if (!showCodedList(w, sql)) return;
    opened = true;
    // Outside mode 2 there is no choice to bring back.
    if (mode != 2 || !caller) return;
    const db::RecordsetPtr rs = codedListPick(w, kSerialListTag);
    const db::RecordsetPtr head = caller->DatMov->recordset();
    if (!rs || !head || head->eof() || head->bof()) return;
    // The four values are copied into the job order's header; the note stays with the serial list.
    for (const char* f : {"MATRICOLA", "MANUALE", "SCHEMA1", "SCHEMA2"})
      head->field(f).setValue(rs->field(f).Value());
    // The values were set in the recordset and not typed, so the caller's bound controls are told
    // to show their fields again.
    for (QWidget* box : caller->findChildren<QWidget*>())
      if (ui::FieldBinding* b = ui::FieldBinding::of(box)) b->showValue();
  });
  unloadCodedList(w);
  return opened;
}

// Chooses a coded item for the open job order and copies code and description into its header. A
// closed window or an empty list leaves the header as it was.
void pickCodedItem(frmComm& job) {
  auto* w = new frmVarie(&job);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  core::runProcedure(QStringLiteral("Sect. Command8_Click()"), [&] {
    ui::SetTag(w, kCodedListTag);
    w->setWindowTitle(job.Command8->toolTip() + QLatin1Char('+'));
    w->StrAdo0 = codedListFields() + QStringLiteral(", SQZ");
    w->SqlFAD0 = QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbVarie ORDER BY ");
    // With AccessoRapido the list opens on the 26 highest codes, in descending order; otherwise it
    // opens whole and ascending.
    if (core::session().AccessoRapido)
      w->SqlFAD0 += QStringLiteral("CODDES DESC, SQZ DESC LIMIT ") + QString::number(kNewest);
    else
      w->SqlFAD0 += QStringLiteral("CODDES, SQZ");
    w->setPicking();
    if (!showCodedList(w, w->SqlFAD0)) return;
    const db::RecordsetPtr rs = codedListPick(w, kCodedListTag);
    const db::RecordsetPtr head = job.DatMov->recordset();
    // The header must also have a current row, or there is no record to take the values.
    if (!rs || !head || head->eof() || head->bof()) return;
    head->field("CODDES").setValue(rs->field("CODDES").Value());
    head->field("DESCRIZIONE").setValue(rs->field("DESCRIZIONE").Value());
    // These two boxes are refreshed by hand, since the fields were changed underneath them.
    for (ui::MaskEdBox* box : {job.MaskEdBox10, job.MaskEdBox6})
      if (ui::FieldBinding* b = ui::FieldBinding::of(box)) b->showValue();
  });
  unloadCodedList(w);
}

}  // namespace joborders
