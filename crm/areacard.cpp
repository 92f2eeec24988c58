// The card of the commercial area window: the contact's fields and the rules between its
// frames, new and deleted contacts, the history grid, the stoplight, the visit constraints and
// the side tools.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/email.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "crm/frmCCArea.h"
#include "crm/frmCCAreaVR.h"
#include "crm/schema.h"
#include "crm/values.h"
#include "docdialogs/addresssets.h"
#include "docengine/numbering.h"
#include "office/frmGestDocc.h"
#include "parties/frmVRubr1.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The vertical layout is installed here because boundCheck() and option() add their controls
// through frame->layout() without checking it, and buildCard() casts Frame1's layout to
// QVBoxLayout.
QGroupBox* cardFrame(QWidget* parent, const char* name, const char* caption) {
  auto* f = ui::newControl<QGroupBox>(parent, QLatin1String(name));
  f->setTitle(QString::fromUtf8(caption));
  new QVBoxLayout(f);
  return f;
}

// Change tracking and field binding are set up together, so a check box made here needs no code of
// its own to load or store its value. The frame must already have a layout.
QCheckBox* boundCheck(QGroupBox* frame, const char* name, const char* caption, const char* field,
                      db::DataControl* data) {
  QCheckBox* c = ui::newCheckBox(frame, QLatin1String(name), QString::fromUtf8(caption));
  ui::TrackChanges(c);
  ui::FieldBinding::bind(c, data, QLatin1String(field));
  frame->layout()->addWidget(c);
  return c;
}

// Radio buttons are not bound to a field: Ridis() checks them from the record, and the click
// handlers set in connectCard() write the choice back.
QRadioButton* option(QGroupBox* frame, const char* name, const char* caption) {
  auto* o = ui::newControl<QRadioButton>(frame, QLatin1String(name));
  o->setText(QString::fromUtf8(caption));
  frame->layout()->addWidget(o);
  return o;
}

// Creates and binds the box but leaves it out of any layout, so the caller has to place it.
ui::MaskEdBox* boundBox(QWidget* parent, const char* name, const char* field,
                        db::DataControl* data) {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  ui::FieldBinding::bind(b, data, QLatin1String(field));
  return b;
}

// The history grid's columns: the mark, kind, date, agent and text.
void historyColumns(ui::DataGrid* grid) {
  // Each pair is a field name and its caption. The order matters: kDate and kDescription are
  // positions in this table, and column 0 is the one that buildCard() gives a button and the grid
  // handlers treat as the mark.
  const char* const columns[][2] = {{"TIPOREC", ""},
                                    {"TIPO", "Tipo"},
                                    {"DATA", "Data"},
                                    {"CODICE_AG", "Cod. Ag."},
                                    {"DESCRIZION", "Attività"}};
  // The bound must equal the number of pairs above, so a new column means changing both.
  for (int i = 0; i < 5; ++i) {
    grid->Columns().Add(i).setDataField(QLatin1String(columns[i][0]));
    grid->Columns()[i].setCaption(QString::fromUtf8(columns[i][1]));
  }
  grid->Columns()[2].setNumberFormat(QStringLiteral("0#-##-##"));
}

// Positions in the table of historyColumns(); they have to move with it, otherwise date checks and
// text handling would hit the wrong column.
constexpr int kDate = 2;
constexpr int kDescription = 4;
// Longest history text in characters. InsRecData() and the after-update handler cut to it, and the
// key hook beeps once the editor holds that many.
constexpr int kHistoryText = 100;

}  // namespace

// Builds the card inside the given tab and binds it to the data controls. DatF, DatData and
// GridData0 are used but not created here, so they must exist before the call. connectCard() comes
// last because it connects the widgets made here and searches the window for bound ones.
void frmCCArea::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  Frame1 = cardFrame(tab, "Frame1", " Dati anagrafici ");
  auto* info = new QGridLayout;
  static_cast<QVBoxLayout*>(Frame1->layout())->addLayout(info);
  TextNom = ui::newControl<QPlainTextEdit>(Frame1, QStringLiteral("TextNom"));
  TextNom->setReadOnly(true);
  TextNom->setFont(QFont(QStringLiteral("Courier New"), 9));
  TextNom->setToolTip(QStringLiteral("Doppio-click per modifica ..."));
  // The filter goes on the viewport because a text edit is a scroll area, and its mouse events,
  // double clicks included, arrive there and not at the outer widget.
  TextNom->viewport()->installEventFilter(this);
  Text1 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  ui::FieldBinding::bind(Text1, DatF, QStringLiteral("CODICE"));
  Text3 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text3"));
  ui::FieldBinding::bind(Text3, DatF, QStringLiteral("CODICECLI"));
  info->addWidget(TextNom, 0, 0, 3, 3);
  info->addWidget(Text1, 0, 3);
  info->addWidget(Text3, 1, 3);
  MaskEdBox10 = boundBox(Frame1, "MaskEdBox10", "PERS_RIF", DatF);
  MaskEdBox13 = boundBox(Frame1, "MaskEdBox13", "CELLULARE", DatF);
  MaskEdBox16 = boundBox(Frame1, "MaskEdBox16", "EMAIL", DatF);
  MaskEdBox26 = boundBox(Frame1, "MaskEdBox26", "PERS_RIF1", DatF);
  MaskEdBox25 = boundBox(Frame1, "MaskEdBox25", "CELLULARE1", DatF);
  MaskEdBox27 = boundBox(Frame1, "MaskEdBox27", "EMAIL1", DatF);
  MaskEdBox29 = boundBox(Frame1, "MaskEdBox29", "PERS_RIF2", DatF);
  MaskEdBox28 = boundBox(Frame1, "MaskEdBox28", "CELLULARE2", DatF);
  MaskEdBox30 = boundBox(Frame1, "MaskEdBox30", "EMAIL2", DatF);
  MaskEdBox15 = boundBox(Frame1, "MaskEdBox15", "INTERNET", DatF);
  Command5 = ui::newControl<QPushButton>(Frame1, QStringLiteral("Command5"));
  Command6 = ui::newControl<QPushButton>(Frame1, QStringLiteral("Command6"));
  Command7 = ui::newControl<QPushButton>(Frame1, QStringLiteral("Command7"));
  Command8 = ui::newControl<QPushButton>(Frame1, QStringLiteral("Command8"));
  // Each row holds one person's name, mobile and e-mail boxes. Row r lands in grid row 3 + r: for
  // r = 1, MaskEdBox26, 25 and 27 fill columns 0 to 2 of row 4, with Command7 beside them. The
  // button order has to agree with the button and field pairs in connectCard().
  const ui::MaskEdBox* rows[3][3] = {{MaskEdBox10, MaskEdBox13, MaskEdBox16},
                                     {MaskEdBox26, MaskEdBox25, MaskEdBox27},
                                     {MaskEdBox29, MaskEdBox28, MaskEdBox30}};
  QPushButton* mails[3] = {Command6, Command7, Command8};
  for (int r = 0; r < 3; ++r) {
    // The array holds pointers to const, while addWidget() needs a modifiable widget, hence the
    // cast.
    for (int c = 0; c < 3; ++c) info->addWidget(const_cast<ui::MaskEdBox*>(rows[r][c]), 3 + r, c);
    info->addWidget(mails[r], 3 + r, 3);
  }
  info->addWidget(MaskEdBox15, 6, 0, 1, 3);
  info->addWidget(Command5, 6, 3);
  auto* side = new QVBoxLayout;
  ActiveBar31 = new ui::ToolBands(Frame1, side, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  // The tool names are keys: ActiveBar31_ToolClick() dispatches on them and ElabVincoli() looks up
  // "Vincoli", so a name must be changed in all those places together.
  band->addTool(QStringLiteral("Other"), {.id = 0, .toolTip = QStringLiteral("Varie")});
  band->addTool(QStringLiteral("Telefono"),
                {.id = 1, .toolTip = QStringLiteral("Componi Numero Telefonico")});
  band->addTool(QStringLiteral("Allegati"),
                {.id = 2, .toolTip = QStringLiteral("Documenti Allegati")});
  band->addTool(QStringLiteral("Vincoli"), {.id = 3, .toolTip = QStringLiteral("Vincoli ...")});
  band->addTool(QStringLiteral("Statistiche"),
                {.id = 4, .toolTip = QStringLiteral("Statistiche Newsletters")});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Allegati,AddOn"), QStringLiteral("Other,Other"),
                   QStringLiteral("Telefono,Call")},
                  2);
  core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("Vincoli,BOM")}, 3);
  core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("Statistiche,Graph")}, 0);
  core::connectProcedure(ActiveBar31, &ui::ToolBands::toolClick, this, QString(),
                         [this](const QString&, const QString& t) { ActiveBar31_ToolClick(t); });
  info->addLayout(side, 0, 4, 7, 1);
  grid->addWidget(Frame1, 0, 0, 1, 3);

  Frame2 = cardFrame(tab, "Frame2", " VARIE ");
  Check8 = boundCheck(Frame2, "Check8", "Chiuso", "CHIUSO", DatF);
  Check9 = boundCheck(Frame2, "Check9", "Da verificare", "VERIFICA", DatF);
  Check10 = boundCheck(Frame2, "Check10", "Banner ...", "BANNER", DatF);
  Check13 = boundCheck(Frame2, "Check13", "1^ Visita", "FSVISIT", DatF);
  Check14 = boundCheck(Frame2, "Check14", "Franchising ...", "FRANC", DatF);
  Check15 = boundCheck(Frame2, "Check15", "Newsletter", "NEWSLETTER", DatF);
  Check15->setToolTip(QStringLiteral("Gestito automaticamente dalla statistica ..."));
  Frame3 = cardFrame(tab, "Frame3", " INVIO ");
  Check12 = boundCheck(Frame3, "Check12", "E-Mail", "SENDMAIL", DatF);
  Check1 = boundCheck(Frame3, "Check1", "Fax Automatico", "SENDFAXAUTO", DatF);
  Check2 = boundCheck(Frame3, "Check2", "Demo", "SENDPOSTA", DatF);
  Check2->setToolTip(QStringLiteral("Spedire demo e/o materiale comm.le"));
  Check3 = boundCheck(Frame3, "Check3", "Rinvio Fax", "RESENDFAX", DatF);
  Check6 = boundCheck(Frame3, "Check6", "No Documenti", "INVDOC", DatF);
  Check6->setToolTip(QStringLiteral("NON VUOLE RICEVURE ALCUNA DOC."));
  Check7 = boundCheck(Frame3, "Check7", "Documenti", "INVDOC1", DatF);
  Frame4 = cardFrame(tab, "Frame4", "ULTIMO/PROS. CONTATTO");
  Check5 = boundCheck(Frame4, "Check5", "Pross. Incontro", "PROSSINC", DatF);
  Check19 = boundCheck(Frame4, "Check19", "No Incontro", "RIPASS", DatF);
  // The four options exclude one another because they share Frame4 as parent; the check boxes
  // above are not affected.
  Option1 = option(Frame4, "Option1", "Telefono");
  Option2 = option(Frame4, "Option2", "Incontro");
  Option8 = option(Frame4, "Option8", "Fax/E-mail");
  Option9 = option(Frame4, "Option9", "Nessuno");
  Frame5 = cardFrame(tab, "Frame5", " DA RISENTIRE ");
  Check20 = boundCheck(Frame5, "Check20", "Bloccato", "BLOCCATO", DatF);
  Check11 = boundCheck(Frame5, "Check11", "Più tardi", "PIUTARDI", DatF);
  Check11->setToolTip(QStringLiteral("Richiamare più tardi (anche stesso giorno)"));
  // The pair gets its own parent widget, which puts both buttons on one line and makes them
  // exclude each other independently of whatever else is added to Frame5.
  auto* recall = new QWidget(Frame5);
  auto* recallRow = new QHBoxLayout(recall);
  recallRow->setContentsMargins(0, 0, 0, 0);
  Option6 = ui::newControl<QRadioButton>(recall, QStringLiteral("Option6"));
  Option6->setText(QStringLiteral("Si"));
  Option7 = ui::newControl<QRadioButton>(recall, QStringLiteral("Option7"));
  Option7->setText(QStringLiteral("No"));
  recallRow->addWidget(Option6);
  recallRow->addWidget(Option7);
  Frame5->layout()->addWidget(recall);
  Check4 = boundCheck(Frame5, "Check4", "Incontro", "ABREVE", DatF);
  MaskEdBox18 = boundBox(Frame5, "MaskEdBox18", "DATARICH", DatF);
  // The mask is 8 characters long, three pairs of digits and two dashes, which is the length the
  // focus handler in connectCard() selects.
  MaskEdBox18->setMask(QStringLiteral("##-##-##"));
  Frame5->layout()->addWidget(MaskEdBox18);
  Frame6 = cardFrame(tab, "Frame6", " INTERESSE ");
  Option3 = option(Frame6, "Option3", "Molto");
  Option4 = option(Frame6, "Option4", "Poco");
  Option5 = option(Frame6, "Option5", "Nulla");
  Option12 = option(Frame6, "Option12", "Altro");
  auto* frames = new QHBoxLayout;
  for (QGroupBox* f : {Frame2, Frame3, Frame4, Frame5, Frame6}) frames->addWidget(f);
  grid->addLayout(frames, 1, 0, 1, 3);

  GridData = new ui::DataGrid(tab, QStringLiteral("GridData"));
  historyColumns(GridData);
  // The button belongs to the mark column; pressing it runs GridData_ButtonClick().
  GridData->Columns()[0].setButton(true);
  GridData->setDataSource(DatData);
  Text6 = ui::newControl<QPlainTextEdit>(tab, QStringLiteral("Text6"));
  ui::FieldBinding::bind(Text6, DatF, QStringLiteral("NOTE"));
  grid->addWidget(GridData, 2, 0, 1, 3);
  grid->addWidget(Text6, 3, 0, 1, 3);
  // GridData0 is a second view on the same DatData, so both grids show the same rows. Updating is
  // switched off here, which leaves GridData as the grid for edits.
  historyColumns(GridData0);
  GridData0->setDataSource(DatData);
  GridData0->setAllowUpdate(false);
  connectCard();
}

void frmCCArea::connectCard() {
  // The handlers hang on clicked, which setChecked() does not emit, so Ridis() can show a record's
  // options without writing them back. The function is captured by value because the parameter is
  // gone by the time a click arrives.
  const auto opt = [this](QRadioButton* o, const char* section, std::function<void()> run) {
    core::connectProcedure(o, &QRadioButton::clicked, this, QString::fromLatin1(section),
                           [run] { run(); });
  };
  // The numbers are the stored ULTCONTAT values and must match the table in Ridis(); the same goes
  // for the INTDIM and DARISENT groups below.
  opt(Option1, "Sect. ElabOpt9128()", [this] { ElabOpt9128(1); });
  opt(Option2, "Sect. ElabOpt9128()", [this] { ElabOpt9128(2); });
  opt(Option8, "Sect. ElabOpt9128()", [this] { ElabOpt9128(3); });
  opt(Option9, "Sect. ElabOpt9128()", [this] { ElabOpt9128(0); });
  opt(Option3, "Sect. ElabOpt34512()", [this] { ElabOpt34512(1); });
  opt(Option4, "Sect. ElabOpt34512()", [this] { ElabOpt34512(2); });
  opt(Option5, "Sect. ElabOpt34512()", [this] { ElabOpt34512(3); });
  opt(Option12, "Sect. ElabOpt34512()", [this] { ElabOpt34512(4); });
  opt(Option6, "Sect. ElabOpt67()", [this] { ElabOpt67(1); });
  opt(Option7, "Sect. ElabOpt67()", [this] { ElabOpt67(2); });
  // Check6 and Check7 exclude each other, yet both may be off. Clearing the other box by code
  // emits no clicked, so the two handlers do not set each other off.
  connect(Check7, &QCheckBox::clicked, this, [this](bool on) {
    if (on) Check6->setChecked(false);
  });
  // The light depends on Check6, so it is redrawn at once when the box is clicked.
  connect(Check6, &QCheckBox::clicked, this, [this](bool on) {
    if (on) Check7->setChecked(false);
    Semaforo();
  });
  connect(Check3, &QCheckBox::clicked, this, [this](bool on) {
    if (on) Check1->setChecked(false);
  });
  // These two boxes also feed the stoplight, but it is redrawn when the focus leaves them, not at
  // the click.
  for (QCheckBox* c : {Check8, Check20}) core::onLostFocus(c, [this] { Semaforo(); });
  // Leaving a bound field ends its edit: the list tab opens again unless a change is pending.
  for (QWidget* w : findChildren<QWidget*>())
    if (ui::FieldBinding::of(w) && w != Text2 && w != Text7 && w != Text4)
      core::onLostFocus(
          w, [this, w] { core::VrfSSTab0(2, SSTab1, w); }, core::FocusRun::AfterMove);
  connect(DatF, &db::DataControl::recordChangeComplete, this,
          [this](int) { core::VrfSSTab0(1, SSTab1, nullptr); });
  // Selects the whole date, all 8 characters of the mask, so that typing replaces it.
  core::onGotFocus(MaskEdBox18, [this] {
    MaskEdBox18->setSelStart(0);
    MaskEdBox18->setSelLength(8);
  });
  // A result of 0 sends the focus back, so the user stays in the box until the date passes the
  // check.
  core::onLostFocus(MaskEdBox18, [this] {
    if (core::VerifMaskData(MaskEdBox18, false, 1, false) == 0) MaskEdBox18->setFocus();
  });
  // The links of the card: the web address and the three e-mail addresses.
  connect(Command5, &QPushButton::clicked, this, [this] {
    // The button stays disabled during the call, so a second click cannot start the same action
    // meanwhile. The e-mail buttons below do the same.
    Command5->setEnabled(false);
    core::BrowserInternet(DatF->recordset()->field(QStringLiteral("INTERNET")).Value().toString());
    Command5->setEnabled(true);
  });
  const std::pair<QPushButton*, const char*> mails[] = {
      {Command6, "EMAIL"}, {Command7, "EMAIL1"}, {Command8, "EMAIL2"}};
  // The init-captures copy the button and the field name out of the loop's binding, so each
  // handler keeps its own pair after the loop has ended.
  for (const auto& [button, field] : mails)
    connect(button, &QPushButton::clicked, this, [this, b = button, f = field] {
      b->setEnabled(false);
      core::Email(DatF->recordset()->field(QLatin1String(f)).Value().toString(), QString(),
                  QString());
      b->setEnabled(true);
    });
  // The history grid.
  GridData->setBeforeColUpdate(
      [this](int col, const QVariant&, const QVariant& value, bool& cancel) {
        core::runProcedure(QStringLiteral("Sect. GridData_BeforeColUpdate()"), [&] {
          // InsRecData() sets the "X" tag while it adds and reloads rows; updates arriving in that
          // time pass through without inserting another row.
          if (ui::Tag(GridData) == QLatin1String("X")) return;
          // An empty or "0" tag is taken as no current history row. The edit is then cancelled and
          // a row inserted in its place: text typed in the description column goes along, while a
          // value typed in another column is dropped and the new row gets its defaults.
          const QString position = DatData->Tag();
          if (position.isEmpty() || position == QLatin1String("0")) {
            cancel = true;
            InsRecData(2, col, col == kDescription ? GridData->Columns()[col].Text() : QString());
          } else if (col == kDate && !core::VerifGridDate(value)) {
            cancel = true;
          }
        });
      });
  // Tidies the row after an edit: the text is trimmed and cut, a blank date becomes the login
  // date, and any other date is brought to the form DateCellDigits() gives. Fields are written
  // just when the result differs, so a clean row is not changed again.
  connect(GridData, &ui::DataGrid::afterColUpdate, this, [this](int) {
    core::runProcedure(QStringLiteral("Sect. GridData_AfterColUpdate()"), [&] {
      const db::RecordsetPtr rs = DatData->recordset();
      if (!rs || rs->bof() || rs->eof()) return;
      const QString text = rs->field(QStringLiteral("DESCRIZION")).Value().toString();
      // The cut comes before the trim: 5 leading blanks followed by 100 letters make 105
      // characters, cut to 100 and then trimmed to 95.
      if (text.size() > kHistoryText || text != text.trimmed())
        rs->field(QStringLiteral("DESCRIZION")) = text.left(kHistoryText).trimmed();
      const QVariant date = rs->field(QStringLiteral("DATA")).Value();
      if (blankValue(date))
        rs->field(QStringLiteral("DATA")) = core::session().DataLogin;
      else if (core::DateCellDigits(date.toString()) != date.toString())
        rs->field(QStringLiteral("DATA")) = core::DateCellDigits(date.toString());
      // After an edit in any column the cursor goes on to the text.
      GridData->setCol(kDescription);
    });
  });
  connect(GridData, &ui::DataGrid::rowColChange, this, [this](int lastRow, int) {
    core::runProcedure(QStringLiteral("Sect. GridData_RowColChange()"), [&] {
      // Another row is entered at its text, unless the mark is being set.
      if (ui::Tag(GridData) == QLatin1String("X") || lastRow == GridData->Row()) return;
      // With no current row there is nothing to enter, and column 0 is left alone so that the user
      // can reach the mark and its button.
      const QString position = DatData->Tag();
      if (position.isEmpty() || position == QLatin1String("0") || GridData->Col() == 0) return;
      GridData->setCol(kDescription);
    });
  });
  connect(GridData, &ui::DataGrid::buttonClick, this, [this](int) {
    core::runProcedure(QStringLiteral("Sect. GridData_ButtonClick()"),
                       [&] { GridData_ButtonClick(); });
  });
  core::onRowDoubleClick(GridData, [this] {
    core::runProcedure(QStringLiteral("Sect. GridData_DblClick()"), [&] { GridData_DblClick(); });
  });
  // The hook just warns. The key is passed on unchanged, and longer text is cut by the
  // after-update handler. No editor open means no line edit is found and no beep.
  GridData->setKeyPressHook([this](int&) {
    if (GridData->Col() != kDescription) return;
    if (auto* editor = GridData->findChild<QLineEdit*>();
        editor && editor->text().size() >= kHistoryText)
      QApplication::beep();
  });
  // While the grid has the focus in the OptMem1 mode, the rest of the card is closed off; losing
  // the focus opens it again.
  core::onGotFocus(GridData, [this] {
    if (OptMem1->isChecked()) historyEditing(true);
  });
  core::onLostFocus(GridData, [this] {
    core::runProcedure(QStringLiteral("Sect. GridData_LostFocus()"), [&] {
      // The pending cell edit is settled first, while the other controls are still disabled, so no
      // other action can start on a half-edited row.
      core::VerifGridEdt(DatData, GridData);
      historyEditing(false);
    });
  });
}

// Disables tab 0, the side tools, OptMem2 and Frames 2 to 6 while history is edited, and enables
// them all afterwards. It keeps no memory of earlier states: a control that was disabled for
// another reason is enabled by a call with false.
void frmCCArea::historyEditing(bool editing) {
  SSTab1->setTabEnabled(0, !editing);
  for (ui::Tool* t : ActiveBar31->band(core::kBand)->tools()) setTool(t, !editing);
  OptMem2->setEnabled(!editing);
  for (QGroupBox* f : {Frame2, Frame3, Frame4, Frame5, Frame6}) f->setEnabled(!editing);
}

void frmCCArea::showName() {
  docdialogs::VisNominativo(DatF, TextNom, 45, QStringLiteral("*"), QStringLiteral("609"));
}

// Brings the parts without a field binding into line with the current record: the option buttons,
// the stoplight and the history. Bound boxes are not touched here. Without a current record it
// does nothing.
void frmCCArea::Ridis() {
  core::runProcedure(QStringLiteral("Sect. Ridis()"), [&] {
    const db::RecordsetPtr rs = DatF->recordset();
    if (!rs || rs->bof() || rs->eof()) return;
    // Checks the button whose number equals the stored value: INTDIM 2 checks Option4, the same 2
    // that clicking Option4 stores through ElabOpt34512().
    const auto pick = [&](const char* field,
                          std::initializer_list<std::pair<int, QRadioButton*>> options) {
      const QVariant v = rs->field(QLatin1String(field)).Value();
      if (v.isNull()) return;
      for (const auto& [value, button] : options)
        if (v.toInt() == value) button->setChecked(true);
    };
    pick("ULTCONTAT", {{0, Option9}, {1, Option1}, {2, Option2}, {3, Option8}});
    pick("INTDIM", {{1, Option3}, {2, Option4}, {3, Option5}, {4, Option12}});
    pick("DARISENT", {{1, Option6}, {2, Option7}});
    Semaforo();
    requeryHistory();
  });
}

// Sets a field of the current contact only if its text would change, so choosing the same value
// again leaves the record unmodified. A null field is written even when the new value is empty.
// There is no Update() here, so storing the record is left to others.
void frmCCArea::writeField(const char* field, const QVariant& value) {
  const db::RecordsetPtr rs = DatF->recordset();
  if (!rs || rs->bof() || rs->eof()) return;
  const QVariant old = rs->field(QLatin1String(field)).Value();
  if (!old.isNull() && old.toString() == value.toString()) return;
  rs->field(QLatin1String(field)) = value;
}

void frmCCArea::ElabOpt9128(int kind) {
  const db::RecordsetPtr rs = DatF->recordset();
  if (!rs || rs->bof() || rs->eof()) return;
  const QVariant old = rs->field(QStringLiteral("ULTCONTAT")).Value();
  // Choosing the same kind again must not move DATACONT, so it stops here. Null is not taken as 0:
  // the first click on Option9 still stores a 0.
  if (!old.isNull() && old.toInt() == kind) return;
  writeField("ULTCONTAT", kind);
  // A real contact dates itself with the login date. Going from 1 to 2 stores 2 and the new date;
  // going to 0 stores 0 and keeps the date of the last contact.
  if (kind != 0) writeField("DATACONT", core::session().DataLogin);
}

void frmCCArea::ElabOpt34512(int interest) { writeField("INTDIM", interest); }

// Stores the choice. Changing to 2, "No", also clears the meeting flag and the recall date, which
// make no sense without a recall; changing to 1 leaves both as they are.
void frmCCArea::ElabOpt67(int choice) {
  const db::RecordsetPtr rs = DatF->recordset();
  if (!rs || rs->bof() || rs->eof()) return;
  const QVariant old = rs->field(QStringLiteral("DARISENT")).Value();
  if (!old.isNull() && old.toInt() == choice) return;
  writeField("DARISENT", choice);
  if (choice == 2) {
    writeField("ABREVE", 0);
    writeField("DATARICH", QString());
  }
}

// Adds a contact in steps whose order matters: find a number, take the larger of it and the
// leftover codes, store the row, place the list on it, open the card, then fill in the defaults.
// It does nothing on a plan table.
void frmCCArea::NuovoNom() {
  core::runProcedure(QString(), [&] {
    const db::RecordsetPtr rs = DatF->recordset();
    if (!rs || !rs->isOpen() || planTable()) return;
    const core::Session& s = core::session();
    const QString table = currentList();
    QString key = QStringLiteral("CODICE"), extra, date;
    int packages = 0;
    const qlonglong n =
        docengine::RifRec00(rs->ActiveConnection(), table, key, extra, packages, date, 0, 0);
    if (n <= 0) return;
    // A new contact never takes the code of a deleted one whose history or statistics stay:
    // after a compaction the database would give such a code again.
    qlonglong floor = 0;
    // Finds the highest contact code still used for this list in either table. MAX over no rows
    // gives null, which reads as 0 and leaves the floor unchanged.
    for (const char* t : {"tbXDati", "tbXXStatt"}) {
      QSqlQuery q =
          rs->ActiveConnection()->exec(QStringLiteral("SELECT MAX(CODNOM) FROM ") +
                                           QLatin1String(t) + QStringLiteral(" WHERE TIPOTAB = ?"),
                                       {listNumber()});
      if (q.next()) floor = std::max(floor, q.value(0).toLongLong());
    }
    // A non-zero result ends the method before any field is set.
    if (core::BlockDBAdo(2, rs, QString(), Bloccato) != 0) return;
    // With n = 120 and floor = 135 the contact gets code 136, and its provisional name ends in
    // 136. With floor = 119 CODICE is not set here and the name ends in 120. Equality counts as
    // taken: floor = 120 gives 121.
    if (floor >= n) rs->field(QStringLiteral("CODICE")) = floor + 1;
    rs->field(QStringLiteral("NOMINATIVO")) =
        QString(s.AutoCda + QString::number(floor >= n ? floor + 1 : n));
    // The row must be stored before DatF_MoveComplete() and the tab change below, which work from
    // the current record.
    rs->Update();
    // The list stands on the new contact.
    DatF_MoveComplete(12);
    Segnalibro = QVariant();
    // The dots make the caption differ from CapScheda, and VisSedeNom() and
    // ActiveBar31_ToolClick() take the exact caption as the sign that the card is editable. It is
    // set before the tab is opened.
    SSTab1->setTabCaption(1, s.CapScheda + QStringLiteral("..."));
    SSTab1->setTab(1);
    // The defaults are written only if Bloccato is still non-zero once the card is open; otherwise
    // the contact keeps just what was stored above.
    if (Bloccato == 0) return;
    // The recordset is fetched again from DatF and not reused from before the tab change.
    const db::RecordsetPtr card = DatF->recordset();
    card->field(QStringLiteral("DATA")) = s.DataLogin;
    card->field(QStringLiteral("CODNUM")) = 0;
    card->field(QStringLiteral("ABREVE")) = 1;
    card->field(QStringLiteral("DATARICH")) = s.DataLogin;
    card->field(QStringLiteral("DATACONT")) = s.DataLogin;
    card->field(QStringLiteral("MODIF")) = 1;
    card->field(QStringLiteral("NAZIONE")) = s.Nazione;
    card->field(QStringLiteral("ISO")) = s.IsoPaese;
    card->field(QStringLiteral("CEE")) = s.IsoPaese == QLatin1String("IT") ? 1 : 0;
    card->field(QStringLiteral("ESTERO")) = 0;
    // Comes last because it redraws the name block from the record, which by then holds the
    // country fields.
    VisSedeNom(QStringLiteral("00"));
  });
}

// Deletes either the whole plan table, when its "All" tool is checked, or the current contact.
// Both ways ask first and end with the same reload.
void frmCCArea::CancNom() {
  core::runProcedure(QString(), [&] {
    if (!hasContact()) {
      core::ListCard::showMessage(5);
      return;
    }
    const db::RecordsetPtr rs = DatF->recordset();
    if (planTable() && tool(QStringLiteral("All"))->checked()) {
      // Emptying the table takes two confirmations; refusing either one leaves every row in place.
      if (!core::ListCard::askMessage(531) || !core::ListCard::askMessage(1502)) return;
      // Rows another workstation holds stay, as the table is emptied past them.
      const db::ConnectionPtr cn = rs->ActiveConnection();
      const QString table = currentList();
      // The keys are read into a list and the query is finished before the first delete, so no
      // open result set stands on the table being emptied.
      QList<QVariant> keys;
      QSqlQuery q = cn->exec(QStringLiteral("SELECT SQZ FROM ") + table);
      while (q.next()) keys << q.value(0);
      q.finish();
      // Each row has its own lock and its own delete, so a failure costs that one row and the loop
      // goes on with the next.
      for (const QVariant& k : keys) {
        try {
          core::writeLockedRows(cn, table, QStringLiteral("SQZ = ?"), {k}, [&] {
            cn->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE SQZ = ?"),
                        {k});
          });
        } catch (const db::DbError&) {
          // Held by another workstation: skipped.
        }
      }
    } else {
      const QString name = rs->field(QStringLiteral("NOMINATIVO")).Value().toString();
      if (ui::Dialogs::msgBox(
              core::DizionMsg(3) + QStringLiteral("\r\n\r\n[") + name + QLatin1Char(']'),
              ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
        return;
      if (core::BlockDBAdo(3, rs, QString(), Bloccato) != 0) return;
    }
    ui::Hourglass wait;
    rs->Requery();
    // The old bookmark may point to a deleted row, so it is taken anew after the requery; an empty
    // table has none.
    Segnalibro = rs->RecordCount() > 0 ? rs->Bookmark() : QVariant();
    DatF_MoveComplete(12);
  });
}

// Shows one of the contact's address sets and then redraws the name block. The locals are copies
// that the call may change without touching the caller's value, and the fields count as enabled
// only under the exact card caption.
void frmCCArea::VisSedeNom(const QString& set) {
  if (!hasContact()) return;
  int type = 609;
  QString code = set;
  bool enabled = SSTab1->TabCaption(1) == core::session().CapScheda;
  docdialogs::VisAltreSedi(type, code, DatF, DatF, enabled);
  showName();
}

// Adds a history row for the current contact, fills in its defaults and leaves the grid on it. The
// mode goes straight to BlockDBAdo(). The text is used only when the column is kDescription.
void frmCCArea::InsRecData(int mode, int column, const QString& text) {
  core::runProcedure(
      QStringLiteral("Sect. InsRecData()(") + QString::number(mode) + QLatin1Char(')'), [&] {
        const db::RecordsetPtr contact = DatF->recordset();
        const qlonglong code =
            hasContact() ? contact->field(QStringLiteral("CODICE")).Value().toLongLong() : 0;
        if (code == 0 || listNumber() < 0) {
          core::ListCard::showMessage(417);
          return;
        }
        // Keeps the grid's handlers quiet during the insert and the reload. Each way out from here
        // has to clear the tag, or those handlers would go on ignoring the user's edits.
        ui::SetTag(GridData, QStringLiteral("X"));
        const db::RecordsetPtr rs = DatData->recordset();
        int flag = 0;
        if (core::BlockDBAdo(mode, rs, QString(), flag) != 0) {
          ui::SetTag(GridData, QString());
          return;
        }
        rs->field(QStringLiteral("TIPOTAB")) = listNumber();
        rs->field(QStringLiteral("CODNOM")) = code;
        rs->field(QStringLiteral("TIPOREC")) = QString();
        // Not every contact table need have an agent column, so its presence is checked before it
        // is read. A null or zero agent leaves the history field unset.
        if (contact->fieldNames().contains(QStringLiteral("CODICE_AG"), Qt::CaseInsensitive)) {
          const QVariant agent = contact->field(QStringLiteral("CODICE_AG")).Value();
          if (!agent.isNull() && agent.toLongLong() != 0)
            rs->field(QStringLiteral("CODICE_AG")) = agent;
        }
        rs->field(QStringLiteral("DATA")) = core::session().DataLogin;
        if (column == kDescription)
          rs->field(QStringLiteral("DESCRIZION")) = QString(text.left(kHistoryText).trimmed());
        rs->Update();
        // The key is read after Update(), once the row is stored, and before the reload, which
        // loses the current position.
        const QVariant sqz = rs->field(QStringLiteral("SQZ")).Value();
        requeryHistory();
        const db::RecordsetPtr again = DatData->recordset();
        // Going back to the first row makes the search cover the whole history, wherever the
        // reload left the cursor.
        again->MoveFirst();
        again->Find(QStringLiteral("SQZ = ") + sqz.toString());
        ui::SetTag(GridData, QString());
      });
}

// Each press moves the row's mark one step round the cycle empty, "P", "X", empty. On an empty
// history a row is inserted first and then marked; if the insert gives no row, the method stops.
void frmCCArea::GridData_ButtonClick() {
  if (!GridData->AllowUpdate() || !GridData->isEnabled()) return;
  db::RecordsetPtr rs = DatData->recordset();
  if (!rs || rs->bof() || rs->eof()) {
    InsRecData(2, 0);
    rs = DatData->recordset();
    if (!rs || rs->bof() || rs->eof()) return;
  }
  const QString mark = rs->field(QStringLiteral("TIPOREC")).Value().toString().trimmed();
  // A new row has an empty mark and so becomes "P" at the first press, "X" at the second and empty
  // again at the third. Any unknown mark is also reset to empty.
  const QString next = mark.isEmpty()               ? QStringLiteral("P")
                       : mark == QLatin1String("P") ? QStringLiteral("X")
                                                    : QString();
  const QVariant sqz = rs->field(QStringLiteral("SQZ")).Value();
  if (core::AggRecAdo(1, rs, QStringLiteral("TIPOREC"), next) != 0) return;
  // Only the step to "P" reloads the history, and the row is then found again by its key; the
  // other steps leave the grid where it is.
  if (next == QLatin1String("P")) {
    requeryHistory();
    const db::RecordsetPtr again = DatData->recordset();
    again->MoveFirst();
    again->Find(QStringLiteral("SQZ = ") + sqz.toString());
  }
}

// Deletes the current history row after a question. The pending edit is settled first, so the
// question quotes the text as stored in the row.
void frmCCArea::GridData_DblClick() {
  core::VerifGridEdt(DatData, GridData);
  const db::RecordsetPtr rs = DatData->recordset();
  if (!rs || rs->bof() || rs->eof()) return;
  QString question = core::DizionMsg(3);
  const QString text = rs->field(QStringLiteral("DESCRIZION")).Value().toString();
  // The question shows at most the first 30 characters to help recognise the row; a blank text
  // adds nothing to it.
  if (!text.trimmed().isEmpty())
    question += QStringLiteral("\r\n\r\n[") + text.left(30).trimmed() + QStringLiteral("...]");
  if (ui::Dialogs::msgBox(question, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
  int flag = 0;
  if (core::BlockDBAdo(3, rs, QString(), flag) != 0) return;
  requeryHistory();
}

// Works out the light from the check boxes and the newsletter statistics: red when the contact is
// blocked, refuses documents or is closed, yellow when there is something to note, green
// otherwise. The reasons are collected in the tool tip.
void frmCCArea::Semaforo() {
  core::runProcedure(QStringLiteral("Sect. Semaforo()"), [&] {
    if (core::session().LivSemaforo == 0 || busy || !hasContact()) return;
    QString tip;
    QString picture;
    // Red takes precedence and skips the database query altogether. With Check20 and Check8 ticked
    // the tip reads "Bloccato-Chiuso".
    if (Check20->isChecked() || Check6->isChecked() || Check8->isChecked()) {
      picture = QStringLiteral("SLRed");
      if (Check20->isChecked()) tip = Check20->text();
      if (Check6->isChecked()) tip += QStringLiteral("-") + Check6->text();
      if (Check8->isChecked()) tip += QStringLiteral("-") + Check8->text();
    } else {
      if (Check9->isChecked()) tip = Check9->text();
      const db::RecordsetPtr rs = DatF->recordset();
      auto cn = db::Connection::create();
      cn->Open(DatF->ConnectionString());
      // An aggregate without grouping returns one row even if nothing matches; its nulls then read
      // as 0 and add nothing to the tip.
      QSqlQuery q = cn->exec(
          QStringLiteral("SELECT Max(CAST(UNSUB AS INT)) AS X1, Max(CAST(SPAM AS INT)) AS X2 "
                         "FROM tbXXStatt WHERE TIPOTAB = ? AND CODNOM = ? AND (UNSUB = 1 OR "
                         "SPAM = 1)"),
          {listNumber(), rs->field(QStringLiteral("CODICE")).Value()});
      if (q.next()) {
        if (q.value(0).toInt() == 1)
          tip += QStringLiteral("-") + core::DizionMsgFrm(407, QStringLiteral("tbControlli"));
        if (q.value(1).toInt() == 1)
          tip += QStringLiteral("-") + core::DizionMsgFrm(408, QStringLiteral("tbControlli"));
      }
      // The query is released before its connection is closed, as it must not outlive it.
      q.finish();
      cn->Close();
      // The tip itself decides the colour: a contact with no ticked box but an UNSUB row gets a
      // text and so turns yellow.
      picture = tip.isEmpty() ? QStringLiteral("SLGreen") : QStringLiteral("SLYellow");
    }
    core::ActBarIco(Stoplight, QString(), {picture}, 15);
    ui::SetTag(Stoplight, picture);
    Stoplight->setToolTip(tip);
  });
}

// Opens the constraints window by itself when the "Vincoli" tool is checked and at least one of
// the five fields is filled. The last argument is false, where the tool's own click passes whether
// the card is editable.
void frmCCArea::ElabVincoli() {
  core::runProcedure(QStringLiteral("Sect. ElabVincoli()"), [&] {
    if (!tool(QStringLiteral("Vincoli"))->checked() || !hasContact()) return;
    const db::RecordsetPtr rs = DatF->recordset();
    bool any = false;
    for (const char* f : {"OPERTIME", "CNSTGIORNESCL", "CNSTNOPRIMA", "CNSTNODOPO", "CNSTNOTE"})
      any = any || !blankValue(rs->field(QLatin1String(f)).Value());
    if (any) DocDatAreaInfo(2, rs, false);
  });
}

// Runs a side tool on the current contact. From the list the record is locked first and released
// afterwards; on the card no lock is taken here.
void frmCCArea::ActiveBar31_ToolClick(const QString& name) {
  if (!hasContact()) return;
  const bool fromList = !onCard();
  QString command;
  int flag = 0;
  if (fromList) {
    command = QString();
    // loading_ is raised just around the lock call, and again around the release, so it is down
    // while the tool itself runs.
    loading_ = true;
    const int failed = core::BlockRdAdoTB(ConnBlocco, DatF, command, lockStatement(), flag);
    loading_ = false;
    // Without the lock the tool does not run, and there is nothing to release.
    if (failed != 0 || flag == 0) return;
  }
  const bool editable = SSTab1->TabCaption(1) == core::session().CapScheda;
  ui::Tool* clicked = ActiveBar31->tool(core::kBand, name);
  // The actions capture locals by reference, so they have to run before this method returns, and
  // the release below counts on the tool having finished.
  core::runTool(
      name, {{"Allegati",
              [&] {
                // A modifiable copy, since editable is const and shared with the other tools.
                bool edit = editable;
                office::DocAllegati(
                    QStringLiteral("609"),
                    core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
                    QStringLiteral("tbDocc"), QStringLiteral("CC") + QString::number(listNumber()),
                    DatF->recordset()->field(QStringLiteral("CODICE")).Value(), 0, edit);
              }},
             {"Other", [&] { DocDatAreaInfo(1, DatF->recordset(), editable); }},
             {"Vincoli", [&] { DocDatAreaInfo(2, DatF->recordset(), editable); }},
             {"Telefono", [&] { TelefonaNom(QStringLiteral("TELEFONO"), clicked->toolTip()); }},
             {"Statistiche", [&] {
                // The rows may be deleted only while the card is in edit mode.
                core::openWindow(QStringLiteral("DocDatAreaStat"),
                                 QVariantList{1, QVariant::fromValue<QObject*>(nullptr),
                                              QVariant::fromValue<QObject*>(this),
                                              clicked->toolTip(), !fromList && editable ? -1 : 0});
              }}});
  // Releases only what was locked above, with the same command and flag. The row key is read after
  // the tool has run, so it names the row the list stands on now.
  if (fromList) {
    QString position = rowKey();
    loading_ = true;
    core::SBlockRdAdoTB(ConnBlocco, DatF, command, flag, position);
    loading_ = false;
  }
}

// Opens the dialler with the number in the given field. The caller must have made sure there is a
// contact, as the record is read without a check. A field that is empty or just blanks gives a
// message and no dialler.
void frmCCArea::TelefonaNom(const QString& field, const QString& caption) {
  const QString number = DatF->recordset()->field(field).Value().toString().trimmed();
  if (number.isEmpty()) {
    core::ListCard::showMessage(165);
    return;
  }
  parties::showDialler(this, caption, number);
}

}  // namespace crm
