// The configuration window's second page (head office or branch, the branch e-mail
// accounts, the ticket colour legend), its further pages ("Altro", the to-do list set-up)
// and the technical information sheet.
#include "shell/frmConfPages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/configflags.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/shown.h"
#include "platform/ui/toolbands.h"
#include "shell/frmConf.h"
#include "shell/openers.h"

namespace shell {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// The grid's text columns keep at most this many characters.
constexpr int kMailTextLength = 60;
// Title of this file's message boxes; InfoTecnicheText also passes it along with the error it
// throws.
const QString kZumel = QStringLiteral("Zumel");
// The data grid's error for a cell edit it could not take (a message of its own is shown).
constexpr int kGridEditError = 7007;

// Holds the one replaceable target of the technical sheet. The function-local static is built on
// first use, and the reference lets setSheetViewer replace the same object that InfoTecniche
// reads. It starts empty, which means no replacement.
frmConf::SheetViewer& sheetViewer() {
  static frmConf::SheetViewer viewer;
  return viewer;
}

using ui::newLabel;

// The traffic-light level of the ticket colours: 0 (off) to 3.
const core::RangeRule kLevel{.low = 0, .high = 3, .fallback = 0, .onlyOutOfRange = true};

// True for an open recordset standing on a row. The tests run left to right, so eof and bof are
// asked only of an open recordset; null, closed, empty or past either end gives false.
bool hasRow(const db::Recordset::Ptr& rs) { return rs && rs->isOpen() && !rs->eof() && !rs->bof(); }

// The leading number of a text (Val()).
int leadingInt(const QString& text) {
  // Leading blanks are dropped before the digits are counted: "  12 / 40" gives 12. A sign is not
  // a digit, so "-3" gives 0.
  const QString t = text.trimmed();
  int end = 0;
  while (end < t.size() && t[end].isDigit()) ++end;
  // With no leading digit the text is empty and toInt gives 0; a number too large for an int gives
  // 0 as well.
  return t.left(end).toInt();
}

}  // namespace

// ---- Building the agency and ticket page -----------------------------------------------------

QString frmConf::mailDomain() { return QStringLiteral("filiale.example"); }

// An empty function puts the normal route through the notes editor back.
void frmConf::setSheetViewer(SheetViewer viewer) { sheetViewer() = std::move(viewer); }

// Builds the second page from top to bottom, then binds, connects and fills it. DatConf and
// DatMail must exist before the call, because the grid, the field bindings and the connections
// take them here.
void frmConf::buildAgencyPage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  // Next free line of the layout. It is raised by the last widget placed on a line, so the widgets
  // before it on that line still use the same number.
  int row = 0;

  Option1 = new QRadioButton(QStringLiteral("Sede"), page);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(QStringLiteral("Filiale"), page);
  Option2->setObjectName(QStringLiteral("Option2"));
  auto* options = new QHBoxLayout;
  options->addWidget(Option1);
  options->addWidget(Option2);
  options->addStretch(1);
  grid->addLayout(options, row++, 0, 1, 4);

  Text1 = ui::newControl<QLineEdit>(page, QStringLiteral("Text1"));
  MaskEdBox12 = new ui::MaskEdBox(page, QStringLiteral("MaskEdBox12"));
  // The ">" turns what is typed to upper case and each "&" takes one character, so the suffix has
  // room for five.
  MaskEdBox12->setMask(QStringLiteral(">&&&&&"));
  MaskEdBox12->setToolTip(QStringLiteral("(per distinguere le varie filiali ...)"));
  MaskEdBox13 = new ui::MaskEdBox(page, QStringLiteral("MaskEdBox13"));
  QLabel* vpn = newLabel(page, QStringLiteral("Label55"), QStringLiteral("Unità Vpn"));
  vpn->setToolTip(QStringLiteral("Dati della Sede ..."));
  grid->addWidget(newLabel(page, QStringLiteral("Label53"), QStringLiteral("E-mail della Sede")),
                  row, 0);
  grid->addWidget(Text1, row++, 1, 1, 3);
  grid->addWidget(newLabel(page, QStringLiteral("Label54"), QStringLiteral("Post-fisso Codice")),
                  row, 0);
  grid->addWidget(MaskEdBox12, row, 1);
  grid->addWidget(vpn, row, 2);
  grid->addWidget(MaskEdBox13, row++, 3);

  auto* accounts = new QVBoxLayout;
  ActiveBar21 = new ui::ToolBands(page, accounts, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Nuovo"),
                {.caption = QStringLiteral("Nuovo"),
                 .toolTip = QStringLiteral("Nuovo indirizzo e-mail di filiale")});
  band->addTool(QStringLiteral("Modifica"), {.caption = QStringLiteral("Modifica")});
  band->addTool(QStringLiteral("Elimina"), {.caption = QStringLiteral("Elimina")});
  GridMail = new ui::DataGrid(page, QStringLiteral("GridMail"));
  // The accounts start read-only; NuovaEmail and ModificaEmail open the grid for edits.
  GridMail->setAllowUpdate(false);
  // The order is part of the handlers' logic: they test column 0 (RUN) for the button and columns
  // 1, 3 and 4 for the length and type of their texts. A column moved or inserted here needs those
  // numbers changed too.
  const struct {
    const char* field;
    const char* caption;
  } columns[] = {{"RUN", ""},
                 {"EMAIL", "E-mail"},
                 {"VPNFILIALE", "Unità - Vpn"},
                 {"PATHDATI", "Path dati filiale ... (for Import)"},
                 {"PERS_RIF", "Persona di riferimento"}};
  for (int i = 0; i < 5; ++i) {
    ui::DataGridColumn& c = GridMail->Columns().Add(i);
    c.setDataField(QString::fromLatin1(columns[i].field));
    // UTF-8, because one caption has an accented letter; the field names above are plain ASCII.
    c.setCaption(QString::fromUtf8(columns[i].caption));
    // Only RUN gets a cell button; GridMail_ButtonClick switches the account on or off with it.
    c.setButton(i == 0);
    c.setWidth(i == 0 ? 500 : 2200);
  }
  GridMail->setDataSource(DatMail);
  accounts->addWidget(GridMail, 1);
  lblDatMail = newLabel(page, QStringLiteral("lblDatMail"), QString());
  accounts->addWidget(lblDatMail);
  DatMail->setCaption(QStringLiteral("    Record  0 / 0"));
  // mailHasCurrent reads this number. With "0" it answers false, so edit and delete show their
  // message instead of acting.
  DatMail->setTag(QStringLiteral("0"));
  // Copied by hand once, since the label follows captionChanged only from the connection made
  // further down.
  lblDatMail->setText(DatMail->Caption());
  grid->addLayout(accounts, row++, 0, 1, 4);

  Frame2 = new QGroupBox(QStringLiteral(" Gestione Tickets, Tasks "), page);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* tickets = new QGridLayout(Frame2);
  Label50 = newLabel(Frame2, QStringLiteral("Label50"), QStringLiteral("Stato"));
  Label51 = newLabel(Frame2, QStringLiteral("Label51"), QStringLiteral("Priorità"));
  Label52 = newLabel(Frame2, QStringLiteral("Label52"), QStringLiteral("Previsto per ..."));
  Combo1 = ui::newControl<QComboBox>(Frame2, QStringLiteral("Combo1"));
  Combo2 = ui::newControl<QComboBox>(Frame2, QStringLiteral("Combo2"));
  Combo3 = ui::newControl<QComboBox>(Frame2, QStringLiteral("Combo3"));
  Command3 = ui::newControl<QPushButton>(Frame2, QStringLiteral("Command3"));
  MaskEdBox20 = new ui::MaskEdBox(Frame2, QStringLiteral("MaskEdBox20"));
  // One character is enough for the levels 0 to 3; a digit from 4 to 9 can still be typed and is
  // left to the check on leaving the box.
  MaskEdBox20->setMaxLength(1);
  MaskEdBox20->setToolTip(QStringLiteral("(0=Disattvo, 1, 2, 3)"));
  int col = 0;
  // The label and its combo share a column, and the counter moves on after the combo. The three
  // pairs take columns 0 to 2, the colour button 3 and the level box 4.
  for (auto [l, combo] : {std::pair{Label50, Combo1}, {Label51, Combo2}, {Label52, Combo3}}) {
    tickets->addWidget(l, 0, col);
    tickets->addWidget(combo, 1, col++);
  }
  tickets->addWidget(Command3, 1, col++);
  tickets->addWidget(newLabel(Frame2, QStringLiteral("Label56"), QStringLiteral("Liv. Semaforo")),
                     0, col);
  tickets->addWidget(MaskEdBox20, 1, col);
  grid->addWidget(Frame2, row++, 0, 1, 4);
  grid->setRowStretch(2, 1);

  ui::FieldBinding::bind(Text1, DatConf, QStringLiteral("EMAILSEDE"));
  ui::FieldBinding::bind(MaskEdBox12, DatConf, QStringLiteral("POSTCODICE"));
  ui::FieldBinding::bind(MaskEdBox13, DatConf, QStringLiteral("VPNSEDE"));

  // clicked comes from the user's click and not from setChecked, so showSedeFiliale can set the
  // options without writing the field back.
  connect(Option1, &QRadioButton::clicked, this, [this] { AggSedeFiliale(0); });
  connect(Option2, &QRadioButton::clicked, this, [this] { AggSedeFiliale(1); });
  // A new recordset, for example after a company switch, may hold another value, so the options
  // are read from it again.
  connect(DatConf, &db::DataControl::recordsetChanged, this, &frmConf::showSedeFiliale);
  connect(ActiveBar21, &ui::ToolBands::toolClick, this, &frmConf::ActiveBar21_ToolClick);
  connect(GridMail, &ui::DataGrid::afterColUpdate, this, &frmConf::GridMail_AfterColUpdate);
  connect(GridMail, &ui::DataGrid::buttonClick, this, &frmConf::GridMail_ButtonClick);
  connect(GridMail, &ui::DataGrid::error, this, &frmConf::GridMail_Error);
  // Set as a callback and not connected as a signal, because the handler answers through cancel.
  GridMail->setBeforeColUpdate([this](int c, const QVariant& o, const QVariant& n, bool& cancel) {
    GridMail_BeforeColUpdate(c, o, n, cancel);
  });
  GridMail->setKeyPressHook([this](int& key) { GridMail_KeyPress(key); });
  // Mouse events of a scrolling view arrive at its viewport, so the hook has to sit there and not
  // on the grid itself.
  core::onMouseUp(GridMail->viewport(),
                  [this](int button, int shift) { GridMail_MouseUp(button, shift); });
  connect(DatMail, &db::DataControl::moveComplete, this, &frmConf::DatMail_MoveComplete);
  // A recordset opened (or reopened by the company switch) stands on its first row.
  connect(DatMail, &db::DataControl::recordsetChanged, this,
          [this] { DatMail_MoveComplete(db::adRsnMove); });
  // From here the label repeats each caption the data control takes, which keeps the record
  // counter current.
  connect(DatMail, &db::DataControl::captionChanged, lblDatMail, &QLabel::setText);
  // activated reports a user's choice, also when the same entry is picked again, and stays silent
  // when code changes the index. The combo is captured by value because the loop variable is gone
  // when the signal comes.
  for (QComboBox* combo : {Combo1, Combo2, Combo3})
    connect(combo, &QComboBox::activated, this, [this, combo] { ElabColTck(combo); });
  connect(Command3, &QPushButton::clicked, this, &frmConf::Command3_Click);
  // The check must run first: it corrects the text in the box, and the second handler stores what
  // the box then shows. A 7 is outside 0 to 3, so it is replaced by the rule's fallback 0, and 0
  // is what reaches LIVSEMAF.
  core::onLostFocus(MaskEdBox20, [this] {
    MaskEdBox20_Validate();
    MaskEdBox20_LostFocus();
  });

  core::runProcedure(QString(), [&] {
    // The ticket lists always come from the dictionary, whatever the language.
    core::DizionCmbBx(438, 1, Combo1, true);
    // The list numbers 438, 25 and 440 return in ElabColTck as CATEGORIA, and an entry's position
    // in its list as RIF1. Changing a number or the order of a list would detach the stored
    // colours from their entries.
    core::DizionCmbBx(25, 1, Combo2, true);
    core::DizionCmbBx(440, 1, Combo3, true);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Nuovo,New"), QStringLiteral("Elimina,Delete")}, 1);
    core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Modifica,Edit")}, 0);
  });
}

// ---- Head office or branch -----------------------------------------------------------------

void frmConf::showSedeFiliale() {
  // Brings the options in line with the row. Without a current row they stay as they are; NULL and
  // 0 select "Sede", any other number "Filiale".
  const db::Recordset::Ptr rs = DatConf->recordset();
  if (!hasRow(rs)) return;
  const QVariant v = rs->field(QStringLiteral("SEDEFILIALE")).Value();
  (!v.isNull() && v.toInt() != 0 ? Option2 : Option1)->setChecked(true);
}

// Stores the choice of the option buttons, 0 or 1, in the configuration row; without a current row
// nothing is written.
void frmConf::AggSedeFiliale(int value) {
  core::runProcedure(QString(), [&] {
    const db::Recordset::Ptr rs = DatConf->recordset();
    if (!hasRow(rs)) return;
    const QVariant v = rs->field(QStringLiteral("SEDEFILIALE")).Value();
    // An equal value is not written again, so a click on the option already chosen leaves the row
    // unchanged. NULL is not taken as equal to 0: a click on "Sede" then stores a real 0.
    if (!v.isNull() && v.toInt() == value) return;
    core::AggRecAdo(1, rs, QStringLiteral("SEDEFILIALE"), value);
  });
}

// ---- Branch e-mail accounts ------------------------------------------------------------------

bool frmConf::mailHasCurrent() const {
  // Two conditions: the recordset stands on a row, and the number in the control's tag is not 0.
  // The tools and the cell button ask this before they touch an account.
  return hasRow(DatMail->recordset()) && leadingInt(DatMail->Tag()) != 0;
}

void frmConf::ActiveBar21_ToolClick(const QString& band, const QString& tool) {
  Q_UNUSED(band);
  // The keys are the tool names given to addTool in buildAgencyPage and must match them.
  core::runTool(tool, {{"Nuovo", [this] { NuovaEmail(); }},
                       {"Modifica", [this] { ModificaEmail(); }},
                       {"Elimina", [this] { EliminaEmail(); }}});
}

// Adds an account in a fixed order: BlockDBAdo with 2 opens the new row, the fields are filled,
// BlockDBAdo with 1 saves it. ElabColTck creates its colour rows the same way.
void frmConf::NuovaEmail() {
  // Only the head office keeps the list of its branches.
  if (!Option1->isChecked()) {
    ui::Dialogs::msgBox(core::DizionMsg(87), ui::vbInformation, kZumel);
    return;
  }
  const db::Recordset::Ptr rs = DatMail->recordset();
  if (!rs || !rs->isOpen()) return;
  int lockFlag = 0;
  // A result other than 0 means that no new row was opened, so no field may be set: the values
  // would land in the current account.
  if (core::BlockDBAdo(2, rs, QString(), lockFlag) != 0) return;
  rs->field(QStringLiteral("EMAIL")) =
      QString(session().AutoCda.trimmed() + QLatin1Char('@') + mailDomain());
  // A new account starts switched on; the button in its first column turns it off.
  rs->field(QStringLiteral("RUN")) = 1;
  // The save counts as done only if it reports 0 and the row is no longer in edit. A new row still
  // pending is cancelled, otherwise it would stay open under the next action on the grid.
  if (core::BlockDBAdo(1, rs, QString(), lockFlag) != 0 || rs->EditMode() != db::adEditNone) {
    if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
    return;
  }
  // Goes to the end of the recordset for the row just added, and lets the grid catch up before it
  // is opened for edits.
  rs->MoveLast();
  QApplication::processEvents();
  GridMail->setAllowUpdate(true);
}

// Only opens the grid and gives it the focus; the changed texts pass through the column handlers
// cell by cell.
void frmConf::ModificaEmail() {
  if (!mailHasCurrent()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, kZumel);
    return;
  }
  GridMail->setAllowUpdate(true);
  GridMail->setFocus();
}

void frmConf::EliminaEmail() {
  if (!mailHasCurrent()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, kZumel);
    return;
  }
  // Any answer other than Yes leaves the account in place.
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion, kZumel) != ui::vbYes)
    return;
  const db::Recordset::Ptr rs = DatMail->recordset();
  // The grid lets go of its current cell while the row goes, so that it does not move the
  // recordset to the removed row; it takes the current row again afterwards.
  if (QItemSelectionModel* selection = GridMail->selectionModel()) selection->clearCurrentIndex();
  int lockFlag = 0;
  // If the deletion is refused the method ends here, without reading the accounts again.
  if (core::BlockDBAdo(3, rs, QString(), lockFlag) != 0) return;
  // The query is run again so that the removed row is no longer in the recordset. The move follows
  // only when rows are left, since moving within an empty recordset is an error.
  rs->Requery();
  if (rs->RecordCount() > 0) rs->MoveLast();
  QApplication::processEvents();
}

void frmConf::GridMail_BeforeColUpdate(int colIndex, const QVariant& oldValue,
                                       const QVariant& newValue, bool& cancel) {
  Q_UNUSED(oldValue);
  // RUN and VPNFILIALE pass unchecked. In the other three columns NULL is accepted, which lets a
  // cell be emptied.
  if (colIndex != 1 && colIndex != 3 && colIndex != 4) return;
  // These columns hold texts: anything else keeps the old value.
  if (!newValue.isNull() && !newValue.canConvert<QString>()) cancel = true;
}

// Runs after the new value is in the row. Texts longer than 60 characters are cut there, so 75
// characters keep their first 60; the final helper call is made for every column.
void frmConf::GridMail_AfterColUpdate(int colIndex) {
  core::runProcedure(QString(), [&] {
    const db::Recordset::Ptr rs = DatMail->recordset();
    if ((colIndex == 1 || colIndex == 3 || colIndex == 4) && hasRow(rs)) {
      // The field name comes from the column itself, so it stays with the table in
      // buildAgencyPage.
      const QString field = GridMail->Columns()[colIndex].DataField();
      // The field object stands for the field in the current row: assigning to it changes the
      // recordset and not a local copy.
      db::Field f = rs->field(field);
      const QString text = f.Value().toString();
      if (text.size() > kMailTextLength) f = text.left(kMailTextLength);
    }
    core::VerifGridEdt(DatMail, GridMail);
  });
}

void frmConf::GridMail_ButtonClick(int colIndex) {
  core::runProcedure(QString(), [&] {
    if (!mailHasCurrent()) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, kZumel);
      return;
    }
    if (colIndex == 0) {
      const db::Recordset::Ptr rs = DatMail->recordset();
      const QVariant run = rs->field(QStringLiteral("RUN")).Value();
      // NULL counts as off, so the first press on such a row stores 1.
      const bool set = !run.isNull() && run.toInt() != 0;
      core::AggRecAdo(1, rs, QStringLiteral("RUN"), set ? 0 : 1);
    }
    // The press on the button may have taken the focus; it goes back to the grid for typing to
    // continue.
    GridMail->setFocus();
  });
}

// The key is passed by reference, so the helper can change it before the grid handles it.
void frmConf::GridMail_KeyPress(int& keyAscii) { core::VerifGrid(GridMail, keyAscii); }

void frmConf::GridMail_MouseUp(int button, int shift) { core::AdoGCMouse(DatMail, button, shift); }

void frmConf::GridMail_Error(int dataError, const QString& description) {
  // The grid's other errors take the same path as those of its data control.
  if (dataError == kGridEditError) return;
  bool showBox = true;
  DatMail_Error(dataError, description, showBox);
}

// Reached both by real moves and, with the reason adRsnMove, by a newly set recordset, so the
// counter is brought up to date without a move by the user.
void frmConf::DatMail_MoveComplete(int reason) { core::AdoNumRec(DatMail, reason); }

// ---- Ticket colour legend -----------------------------------------------------------------

void frmConf::setTicketColor(const QColor& color) {
  // Kept besides the palette because Command3_Click offers it as the starting colour of the next
  // choice.
  tckColor_ = color;
  QPalette p = Command3->palette();
  p.setColor(QPalette::Button,
             color.isValid() ? color : QApplication::palette().color(QPalette::Button));
  Command3->setPalette(p);
  // The background is filled only for a real colour; an invalid one gives the button its system
  // look back.
  Command3->setAutoFillBackground(color.isValid());
}

// Shows the colour of the chosen entry and makes its row the current one of DatTck, which
// Command3_Click and MaskEdBox20_LostFocus then write to. An entry chosen for the first time gets
// its row here, so both can rely on one being there.
void frmConf::ElabColTck(QComboBox* combo) {
  core::runProcedure(QString(), [&] {
    if (!combo || combo->currentIndex() < 0) return;
    // The wait cursor lasts as long as this object, so the early returns below also end it.
    const ui::Hourglass hourglass;
    for (QComboBox* other : {Combo1, Combo2, Combo3}) {
      if (other == combo) continue;
      // The three lists act as one choice: the other two are emptied, with their signals held back
      // while that happens.
      const QSignalBlocker block(other);
      other->setCurrentIndex(-1);
    }
    // Cleared before the query, so that an entry without a stored colour does not show that of the
    // entry before it.
    setTicketColor(QColor());
    // There is something to colour from the first choice on, so the button and the level box are
    // enabled together.
    if (!Command3->isEnabled()) {
      Command3->setEnabled(true);
      MaskEdBox20->setEnabled(true);
    }
    // Together with the zero-based position this is the key of the row. The third entry of Combo2
    // gives CATEGORIA = 25 AND RIF1 = 2.
    const int category = combo == Combo1 ? 438 : combo == Combo2 ? 25 : 440;
    const int position = combo->currentIndex();
    QString sql = QStringLiteral("SELECT * FROM tbTicketsColors WHERE CATEGORIA = ") +
                  db::sql::quote(category) + QStringLiteral(" AND RIF1 = ") +
                  db::sql::quote(position);
    QString order;
    // Gives DatTck the recordset of this entry in place of the one before; it must be fetched from
    // the control after the call and not before.
    core::QueryDB2(DatTck, QString(), sql, order);
    const db::Recordset::Ptr rs = DatTck->recordset();
    if (!rs || !rs->isOpen()) return;
    // Both ends at once means no rows at all: the entry has never been used.
    if (rs->eof() && rs->bof()) {
      int lockFlag = 0;
      if (core::BlockDBAdo(2, rs, QString(), lockFlag) == 0) {
        // Only the key is set; the colour and the level are written later, when the user gives
        // them.
        rs->field(QStringLiteral("CATEGORIA")) = category;
        rs->field(QStringLiteral("RIF1")) = position;
        // A save that failed with the row still pending is taken back, so no half-made row stays
        // open. Otherwise the cursor goes to the end, onto the new row.
        if (core::BlockDBAdo(1, rs, QString(), lockFlag) != 0 && rs->EditMode() != db::adEditNone)
          rs->CancelUpdate();
        else
          rs->MoveLast();
      }
      QApplication::processEvents();
    } else {
      const QVariant colour = rs->field(QStringLiteral("COLORE")).Value();
      // NULL, 0 and negative numbers leave the system colour set above.
      if (!colour.isNull() && colour.toLongLong() > 0)
        setTicketColor(core::oleColor(colour.toLongLong()));
    }
  });
}

void frmConf::Command3_Click() {
  core::runProcedure(QString(), [&] {
    const db::Recordset::Ptr rs = DatTck->recordset();
    // Before the first choice DatTck has no rows. The message then names the three lists in
    // brackets, from their labels as shown, so a translated label is named in its translated form.
    if (!hasRow(rs)) {
      ui::Dialogs::msgBox(core::DizionMsg(280) + QStringLiteral(" (") + Label50->text() +
                              QStringLiteral(", ") + Label51->text() + QStringLiteral(", ") +
                              Label52->text() + QStringLiteral(")"),
                          ui::vbInformation, kZumel);
      return;
    }
    // A cancelled dialog leaves both the button and the stored colour unchanged.
    const std::optional<QColor> c = chooseColor(tckColor_);
    if (!c) return;
    setTicketColor(*c);
    // Stored as an OLE colour number, the form that ElabColTck converts back with oleColor.
    core::AggRecAdo(1, rs, QStringLiteral("COLORE"), core::oleColorValue(*c));
    QApplication::processEvents();
  });
}

// The returned number is not needed here: the box holds the corrected value, and
// MaskEdBox20_LostFocus reads it from there.
void frmConf::MaskEdBox20_Validate() { checkNumberBox(MaskEdBox20, kLevel); }

void frmConf::MaskEdBox20_LostFocus() {
  core::runProcedure(QString(), [&] {
    const db::Recordset::Ptr rs = DatTck->recordset();
    // Without a chosen entry there is no row to take the level, and it is not stored.
    if (!hasRow(rs)) return;
    const int level = core::leadingNumber(MaskEdBox20->Text());
    const QVariant stored = rs->field(QStringLiteral("LIVSEMAF")).Value();
    // Leaving the box with an unchanged level writes nothing. NULL differs from 0, so a 0 is
    // stored the first time.
    if (!stored.isNull() && stored.toInt() == level) return;
    core::AggRecAdo(1, rs, QStringLiteral("LIVSEMAF"), level);
  });
}

// ---- Further pages ------------------------------------------------------------------------

void frmConf::ApriAltro() {
  // Held by a guard: a window unloaded while the page is shown takes the page with it.
  const QPointer<frmCtConfA> page = new frmCtConfA(this);
  core::runProcedure(QString(), [&] {
    if (ui::Tool* t = ActiveBarPrc->tool(core::kBand, QStringLiteral("Other")))
      page->setWindowTitle(t->caption());
    QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
    if (main && ui::Caption(main).startsWith(QLatin1String("@/ZUMEL QZ"), Qt::CaseInsensitive))
      for (ui::MaskEdBox* box : page->MaskEdBox)
        core::SettaDataField(box, QString(), false, page->DatConf1);
    // The page edits the row this window holds: its edits are saved with it.
    page->DatConf1->setRecordset(DatConf->recordset());
    // The integration queries are where the start-up and the lists read them.
    db::Connection::Ptr cn;
    // Filled by ApriDBAdo. The queries have a recordset of their own, apart from the configuration
    // row, which is why the page saves them itself in saveQueries.
    db::Recordset::Ptr rs;
    // If the table cannot be opened the page is not shown; the return leaves only the lambda, and
    // the page is still deleted below.
    if (core::ApriDBAdo(page, page->DatConf2, session().PathDitta + QStringLiteral("ANNI.mdf"),
                        QStringLiteral("SELECT * FROM tbConf1"), cn, rs) != 0)
      return;
    // They are added to every user's lists: only the built-in users change them.
    const bool builtIn = session().isBuiltInUser();
    // Other users can still read and copy the queries.
    for (QPlainTextEdit* edit : {page->Text4, page->Text5, page->Text6})
      edit->setReadOnly(!builtIn);
    QApplication::processEvents();
    // Waits here until the page hides itself, which it does only after its queries were saved.
    page->exec();
  });
  // If the page went together with its parent window the guard is null, and deleting null does
  // nothing.
  delete page.data();
}

void frmConf::ApriToDoList() {
  const QPointer<QDialog> page = core::createForm(QStringLiteral("frmConfTDL"), this);
  // The factory may give no window; then there is nothing to show or delete.
  if (!page) return;
  core::runProcedure(QString(), [&] {
    // Found by its object name, so this code needs no knowledge of the page's class. Sharing the
    // recordset makes the page edit the row this window holds.
    if (auto* control = page->findChild<db::DataControl*>(QStringLiteral("DatConf")))
      control->setRecordset(DatConf->recordset());
    QApplication::processEvents();
    // Called by name for the same reason, and after the recordset was set, so that the page
    // already has its row.
    QMetaObject::invokeMethod(page, "ElabCmb1x");
    page->exec();
  });
  delete page.data();
}

QString frmConf::InfoTecnicheText() {
  const core::Session& s = session();
  const QString program = s.PathBase + QStringLiteral("ZumelQZ") + QStringLiteral(".EXE");
  // The designed path becomes one the system can open; the size and the date below are read
  // through it, while the error text shows the designed path.
  const QString native = core::resolveProgram(program);
  const QFileInfo file(native);
  if (native.isEmpty() || !file.isFile())
    throw core::RuntimeError(53, QStringLiteral("File not found: ") + program, kZumel);
  // The working date pattern: the two-letter parts of FmtData6 joined by "-".
  const QString fmt6 = s.FmtData6;
  // For example, "ddmmyy" gives "dd-mm-yy".
  const QString datePattern =
      fmt6.mid(0, 2) + QLatin1Char('-') + fmt6.mid(2, 2) + QLatin1Char('-') + fmt6.mid(4, 2);
  // Missing parts are filled up to three: "2.1" is shown as 2.1.0. A fourth part is not shown.
  QStringList version = core::programVersion().split(QLatin1Char('.'));
  while (version.size() < 3) version << QStringLiteral("0");
  // The main window may not be open; the product line then has an empty name and the sheet is
  // still built.
  QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
  // The product's name as the designed caption begins, shown without its marker.
  const QString caption = main ? ui::ShownText(ui::Caption(main).left(10).trimmed()) : QString();
  const QStringList lines{
      QStringLiteral("- Fonts used for then prints:"),
      QStringLiteral("  normal -> Courier New - compressed -> Orator BT"),
      QString(),
      QStringLiteral("- Default browsing: Microsoft Internet Explorer"),
      QString(),
      QStringLiteral("- Default paths:"),
      QStringLiteral("  main -> ") + s.PathBase,
      QStringLiteral("  common db -> ") + s.PathAltro,
      QStringLiteral("  companies -> ") + s.PathDitta,
      QStringLiteral("  shared directory (Client side) -> ") + s.PathCondivisa,
      QStringLiteral("  prints -> ") + s.PathStampe,
      QStringLiteral("  language definition -> ") + s.IsoPaese,
      QString(),
      QStringLiteral("- ") + caption + QStringLiteral(":"),
      QStringLiteral("  owner -> ") + QStringLiteral("Zumel Software"),
      QStringLiteral("  version -> ") + version[0] + QLatin1Char('.') + version[1] +
          QLatin1Char('.') + version[2],
      QStringLiteral("  byte -> ") + core::Format(double(file.size()), QStringLiteral("#,##0")),
      QStringLiteral("  creation date -> ") + core::Format(file.lastModified(), datePattern),
      QString(),
      QStringLiteral("- Tool for the preview prints:"),
      QStringLiteral("  Business Objects Crystal Report XI"),
      QString(),
      QStringLiteral("- Database used:"),
      QStringLiteral("  Microsoft Sql Server 2008 r2")};
  // Lines end in carriage return and line feed, the last one included; the plain window in
  // InfoTecniche converts them.
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Tries three places in turn: the replacement viewer, the registered notes editor, and last a
// simple window made here. The text is built first, so a missing program file ends the method
// before any of them opens.
void frmConf::InfoTecniche() {
  core::runProcedure(QString(), [&] {
    const QString text = InfoTecnicheText();
    if (sheetViewer()) {
      sheetViewer()(text);
      return;
    }
    // The notes editor with a given text, editable (mode 8).
    QVariantList args{8, text, QVariant(), true};
    if (core::openWindow(QStringLiteral("DocNote"), args)) return;
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("frmNote"));
    // The window is shown without waiting and no pointer to it is kept, so it has to delete itself
    // on closing.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(
        ActiveBarPrc->tool(core::kBand, QStringLiteral("Info Tecniche"))->caption());
    auto* layout = new QVBoxLayout(sheet);
    auto* edit = new QPlainTextEdit(sheet);
    // Works on a copy, as replace changes the string it is called on.
    edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    layout->addWidget(edit);
    sheet->resize(560, 480);
    sheet->show();
  });
}

// ---- Page "Altro" ---------------------------------------------------------------------------

frmCtConfA::frmCtConfA(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCtConfA"), QStringLiteral("Altro")) {
  auto* outer = new QVBoxLayout(this);
  ActiveBarPrc = addMainToolBar(outer, {{"Stampa"}, {"Uscita"}});
  // DatConf1 takes over the row held by the configuration window, DatConf2 the row with the
  // queries from ANNI. Both are still without data here; ApriAltro supplies them before the page
  // is shown.
  DatConf1 = new db::DataControl(this, QStringLiteral("DatConf1"));
  DatConf2 = new db::DataControl(this, QStringLiteral("DatConf2"));

  auto* grid = new QGridLayout;
  outer->addLayout(grid, 1);
  int row = 0;
  Text2 = ui::newControl<QLineEdit>(this, QStringLiteral("Text2"));
  grid->addWidget(
      newLabel(this, QStringLiteral("Label1"), QStringLiteral("Procedura di Salvataggio")), row, 0);
  grid->addWidget(Text2, row++, 1, 1, 2);
  grid->addWidget(
      newLabel(this, QStringLiteral("Label2"),
               QStringLiteral("Query integrative per anagrafiche Articoli di magazzino, "
                              "Distinte basi, Clienti e Fornitori ...")),
      row++, 0, 1, 3);
  // Addresses of the members, so that the loop sets Text4, Text5 and Text6 themselves; the object
  // names are numbered to match.
  QPlainTextEdit** queries[] = {&Text4, &Text5, &Text6};
  for (int i = 0; i < 3; ++i) {
    auto* edit = new QPlainTextEdit(this);
    edit->setObjectName(QStringLiteral("Text%1").arg(4 + i));
    *queries[i] = edit;
    grid->addWidget(edit, row++, 0, 1, 3);
  }
  grid->addWidget(newLabel(this, QStringLiteral("Label3"), QStringLiteral("Procedure integrative")),
                  row, 0);
  grid->addWidget(newLabel(this, QStringLiteral("Label4"), QStringLiteral("Voce di Menu")), row, 1);
  grid->addWidget(newLabel(this, QStringLiteral("Label5"), QStringLiteral("Path di procedura")),
                  row++, 2);
  for (int i = 0; i < 6; ++i) {
    MaskEdBox[i] = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox%1").arg(84 + i));
    // Two boxes to a line: the left one under "Voce di Menu", the right one under "Path di
    // procedura". For i = 3 that is MaskEdBox87, second line, right column.
    grid->addWidget(MaskEdBox[i], row + i / 2, 1 + i % 2);
  }

  ui::FieldBinding::bind(Text2, DatConf1, QStringLiteral("SALVATAG"));
  ui::FieldBinding::bind(Text4, DatConf2, QStringLiteral("QRYINTEGRART"));
  ui::FieldBinding::bind(Text5, DatConf2, QStringLiteral("QRYINTEGRDIST"));
  ui::FieldBinding::bind(Text6, DatConf2, QStringLiteral("QRYINTEGRCF"));
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this, &frmCtConfA::ActiveBarPrc_ToolClick);
  // Comes last because the dictionary and the tool icons work on controls that must already exist.
  Form_Initialize();
}

frmCtConfA::~frmCtConfA() = default;

void frmCtConfA::Form_Initialize() {
  core::runProcedure(QString(), [&] {
    core::DizionForm(0, QStringLiteral("frmCtConfA"), this, QString());
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  });
}

void frmCtConfA::ActiveBarPrc_ToolClick(const QString& band, const QString& tool) {
  Q_UNUSED(band);
  core::runProcedure(QString(), [&] {
    if (tool == QLatin1String("Stampa")) {
      printImage();
    } else if (tool == QLatin1String("Uscita")) {
      bool cancel = false;
      // The answer in cancel is not needed: when the queries are refused, the call returns before
      // it hides the page, and the page stays open.
      Form_QueryUnload(cancel, false);
    }
  });
}

// The single way out of the page. A close asked for by the user is refused; the "Uscita" tool
// passes false and goes on to the save. cancel is only ever set to true here, so the caller must
// start it at false.
void frmCtConfA::Form_QueryUnload(bool& cancel, bool userClose) {
  if (userClose) {
    // Only the page's own tool ends it.
    cancel = true;
    return;
  }
  // The field being edited hands its text over before the page goes.
  if (QWidget* f = focusWidget()) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(f, &tab);
  }
  // A refused query or a failed save keeps the page open, with its texts still in the fields.
  if (!saveQueries()) {
    cancel = true;
    return;
  }
  // Hiding a dialog ends its exec(), so ApriAltro continues and deletes the page.
  hide();
}

// All three texts are checked before anything is saved, so one bad query holds back the other two
// as well. True means that the page may close.
bool frmCtConfA::saveQueries() {
  for (QPlainTextEdit* edit : {Text4, Text5, Text6}) {
    if (isSingleCondition(edit->toPlainText())) continue;
    ui::Dialogs::msgBox(core::DizionMsg(kMsgNotSingleCondition), ui::vbExclamation, kZumel);
    // Leads the user to the first text that did not pass; those after it are not checked until the
    // next try.
    edit->setFocus();
    return false;
  }
  const db::Recordset::Ptr rs = DatConf2->recordset();
  // Without an open recordset there is nothing to save, and the page may close.
  if (!rs || !rs->isOpen()) return true;
  int lockFlag = 0;
  if (core::BlockDBAdo(1, rs, QString(), lockFlag) != 0) return false;
  // The customer and supplier lists read theirs from the session.
  if (!rs->eof() && !rs->bof())
    session().QryIntegrCF = rs->field(QStringLiteral("QRYINTEGRCF")).Value().toString().trimmed();
  return true;
}

void frmCtConfA::closeEvent(QCloseEvent* event) {
  bool cancel = false;
  // spontaneous is true for a close that comes from the window system, such as the title bar's
  // button, and false for close() called by the program. The first is refused, the second saves
  // and hides.
  Form_QueryUnload(cancel, event->spontaneous());
  if (cancel) event->ignore();
}

void frmCtConfA::keyPressEvent(QKeyEvent* event) {
  // Handled here so that QDialog does not turn Escape into a reject; with true as the second
  // argument the page simply stays.
  if (event->key() == Qt::Key_Escape) {
    bool cancel = false;
    Form_QueryUnload(cancel, true);
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog's own reject is not called, so a rejection from elsewhere cannot end the page past the
// check of its queries.
void frmCtConfA::reject() {
  bool cancel = false;
  Form_QueryUnload(cancel, true);
}

}  // namespace shell
