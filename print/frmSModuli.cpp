/*
 * Lets the user design print modules: the kind chosen in DBCombo1 positions DatConf1, ElabModd
 * loads the settings row (DatConf) and the field rows (DatModuli) of one module, and Disegna draws
 * a mark for each field that is printed. The current row of DatModuli is the shared selection,
 * which the boxes, scroll bars and coloured mark follow through GridModuli_RowColChange. Changes
 * go back into that row and then to its mark. Code that walks the field rows calls setBusy first,
 * since each step would otherwise look like a new selection; filling_ does the same for the combo
 * boxes. Closing saves pending edits before unload() drops the recordsets.
 */
#include "print/frmSModuli.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "office/docoffice.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/layout.h"
#include "print/moduledesign.h"
#include "print/printers.h"
#include "print/stamprpt.h"

namespace print {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The tools of the designer's toolbar in their order.
struct DesignerTool {
  // The key by which the code finds the tool, which may differ from what the user reads: "Stampa"
  // is shown as "Anteprima".
  const char* name;
  const char* caption;
  // Null for a tool without a tip; buildToolbar then leaves the tip unset.
  const char* toolTip;
  const char* picture;
  int list;  // 1 the document pictures, 0 the standard ones
};
constexpr DesignerTool kDesignerTools[] = {
    {"Nuovo", "Nuovo", "Nuovo Modulo", "New", 1},
    {"Cancella", "Cancella", " Cancella Modulo", "Delete", 1},
    {"Modulo", "Modulo   ", "Modulo Grafico", "Image", 1},
    {"Sistema", "Sistema", "Sistema numerazione progressiva dei campi", "Calculate", 0},
    {"Settaggi", "Settaggi", "In Stampa Modulo compare la finestra Preview ...", "Edit", 0},
    {"Stampa", "Anteprima  ", "Anteprima impostazioni", "Preview", 0},
    {"Selezione File", "File", "Selezione del file", "File", 0},
    {"Tipo Carattere", "Tipo Carattere", "Tipo Carattere", "Legend", 0},
    {"AiutoF", "Aiuto", "Aiuto", "Help", 0},
    {"Uscita", "Uscita", nullptr, "Exit", 0},
};

// The chooser lives in a static local and is created on first use. It is returned by reference so
// that setFieldFontChooser can replace it.
FontChooser& fontChooser() {
  static FontChooser chooser;
  if (!chooser)
    chooser = [](bool& ok, const QFont& initial, QWidget* owner) {
      return QFontDialog::getFont(&ok, initial, owner, QStringLiteral("Zumel"));
    };
  return chooser;
}

bool shownRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

// A missing row or column gives an invalid value instead of an error. The helpers below turn that
// into 0, false or an empty text, so their callers need no test of their own.
QVariant rowValue(const db::RecordsetPtr& rs, const QString& column) {
  if (!shownRow(rs) || !rs->fields().contains(column)) return {};
  return rs->field(column).Value();
}
int rowInt(const db::RecordsetPtr& rs, const QString& column) {
  return rowValue(rs, column).toInt();
}
// Any non-zero number counts as set, including the -1 this window writes for true.
bool rowFlag(const db::RecordsetPtr& rs, const QString& column) {
  const QVariant v = rowValue(rs, column);
  return !v.isNull() && v.toInt() != 0;
}
QString rowText(const db::RecordsetPtr& rs, const QString& column) {
  return rowValue(rs, column).toString();
}

// Saves a pending edit of a recordset without locking: false when the save failed.
bool savePendingEdit(const db::RecordsetPtr& rs) {
  // Nothing to save counts as success, so a caller that stops on false goes on here.
  if (!rs || !rs->isOpen()) return true;
  int flag = 0;
  return core::BlockDBAdo(1, rs, QString(), flag) == 0;
}

// Builds the section name for error boxes: "Disegna" becomes "Sect. Disegna()".
QString designerSection(const char* name) {
  return QStringLiteral("Sect. ") + QLatin1String(name) + QStringLiteral("()");
}

// The captions of the rows area whose lines the user may set.
bool linesEditable(const QString& caption, const QString& letter) {
  // "Peso" depends on the kind: with letter "I" its lines may be set, with another letter not. The
  // same test enables MaskEdBox1 and guards MaskEdBox1_LostFocus, so the two always agree.
  return caption == QLatin1String("Codice") || caption == QLatin1String("Posizione") ||
         caption == QLatin1String("Tipo") ||
         (caption == QLatin1String("Peso") && letter == QLatin1String("I"));
}

bool widthEditable(const QString& kind, const QString& caption) {
  // A service user may change any width; for others the field's kind or its caption decides.
  if (core::session().UtService) return true;
  return kind == QLatin1String("D") || kind == QLatin1String("E") || kind == QLatin1String("V") ||
         caption == QLatin1String("Codice") || caption == QLatin1String("Codice Padre") ||
         caption == QLatin1String("Descrizione") ||
         caption == QLatin1String("Descrizione Art./Cen");
}

// A picture name of LOGOAZIEND0 that stays inside the module folder: a plain file name.
bool plainFileName(const QString& name) {
  // "logo.png" passes. An empty name, "..\logo.png", "C:logo.png" and "." are refused, and so is a
  // name such as "a..b" because of its two dots.
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QLatin1Char(':')) && name != QLatin1String(".") &&
         !name.contains(QLatin1String(".."));
}

// Opens a picture with the desktop's program for pictures: the platform's desktop services,
// else the desktop's opener; the path is one argument, never part of a command text.
bool openPicture(const QString& nativePath) {
  // The URL needs an absolute path, as a relative one would not name a definite file.
  const QString file = QFileInfo(nativePath).absoluteFilePath();
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return true;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  // True means that the opener was started, not that it could show the picture. Without xdg-open
  // on the search path the result is false.
  return !opener.isEmpty() && QProcess::startDetached(opener, {file});
}

// Writes a value into a bound control and into its field, as a pending edit.
void setBoundValue(QWidget* control, const QVariant& value) {
  // Sets the box and the field together, so the display and the record do not drift apart. The
  // field is left as a pending edit for a later save; without a binding or a current row just the
  // box changes.
  ui::FieldBinding* b = ui::FieldBinding::of(control);
  if (auto* box = qobject_cast<ui::MaskEdBox*>(control)) box->setText(value.toString());
  if (!b || !b->control()) return;
  const db::RecordsetPtr rs = b->control()->recordset();
  if (shownRow(rs) && rs->fields().contains(b->DataField()))
    rs->field(b->DataField()).setValue(value);
}

}  // namespace

frmSModuli::frmSModuli(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSModuli"), QStringLiteral("Imposta Moduli")) {
  // The data controls have to exist before buildControls, which binds the boxes and grids to them.
  DatConf1 = new db::DataControl(this, QStringLiteral("DatConf1"));
  DatConf = new db::DataControl(this, QStringLiteral("DatConf"));
  DatModuli = new db::DataControl(this, QStringLiteral("DatModuli"));
  DatQL = new db::DataControl(this, QStringLiteral("DatQL"));
  for (db::DataControl* d : {DatConf1, DatConf, DatModuli, DatQL}) connectDataErrors(d);
  buildControls();
  buildToolbar();

  // Creation: the toolbar's pictures, the printers, the orderings and the marks.
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    QStringList documents, standard;
    // ActBarIco gets one list per picture set, so the tools are split by their list number. An
    // entry joins tool name and picture, such as "Nuovo,New".
    for (const DesignerTool& t : kDesignerTools)
      (t.list == 1 ? documents : standard)
          << QString::fromUtf8(t.name) + QLatin1Char(',') + QLatin1String(t.picture);
    core::ActBarIco(ActiveBarPrc, core::kBand, documents, 1);
    core::ActBarIco(ActiveBarPrc, core::kBand, standard, 0);
    // The lists are filled under the flag, as the index changes would otherwise count as choices
    // of printer and ordering.
    filling_ = true;
    StampPredefC(2, Combo2);
    Combo1->clear();
    core::DizionCmbBx(87, 1, Combo1, true);
    // No ordering is selected until ElabModd has read one from the settings row.
    Combo1->setCurrentIndex(-1);
    filling_ = false;
    core::DizionForm(0, QStringLiteral("frmSModuli"), this);
  });
  ui::SetWidth(this, 17200);
  ui::SetHeight(this, 8400);
}

frmSModuli::~frmSModuli() = default;

// Puts another function in the place of the font dialog. An empty function brings the standard
// dialog back at the next use.
void setFieldFontChooser(FontChooser chooser) { fontChooser() = std::move(chooser); }

void registerModuleDesigner() { core::registerWindow<frmSModuli>(QStringLiteral("frmSModuli")); }

void frmSModuli::buildToolbar() {
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const DesignerTool& t : kDesignerTools) {
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.caption);
    if (t.toolTip) spec.toolTip = QString::fromUtf8(t.toolTip);
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  // Only a starting state; ElabModd sets the tick from PRVW of the module it loads.
  tool(QStringLiteral("Settaggi"))->setChecked(false);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { ActiveBarPrc_ToolClick(t); });
}

// Builds the three columns, binds the boxes to their fields, disables what needs a module and
// connects the handlers last, so that the set-up itself triggers none of them.
void frmSModuli::buildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  ActiveBarPrc = new ui::ToolBands(this, outer, QStringLiteral("ActiveBarPrc"));
  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("Body"));
  outer->addWidget(body, 1);
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  // The settings and the field grid at the left, the drawing in the middle, the panel of the
  // selected field at the right.
  auto* panel = new QWidget(body);
  panel->setObjectName(QStringLiteral("Panel"));
  panel->setFixedWidth(ui::TwipsToPixelsX(5600, this));
  row->addWidget(panel);
  // The gap keeps the sheet of the drawing uncovered. With 5600 twips for the left panel and 6400
  // for the gap, the field panel starts at about 12000, to the right of the position boxes and
  // bars placed further down.
  row->addSpacing(ui::TwipsToPixelsX(6400, this));
  auto* fieldPanel = new QWidget(body);
  fieldPanel->setObjectName(QStringLiteral("FieldPanel"));
  fieldPanel->setFixedWidth(ui::TwipsToPixelsX(4800, this));
  row->addWidget(fieldPanel);
  row->addStretch(1);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(2, 2, 2, 2);
  int r = 0;

  // Kind and module number.
  grid->addWidget(ui::newLabel(panel, QStringLiteral("Label1"),
                               QStringLiteral("Modulo di Stampa ........ N\u00b0")),
                  r++, 0, 1, 4);
  DBCombo1 = ui::newControl<QComboBox>(panel, QStringLiteral("DBCombo1"));
  Combo3 = ui::newControl<QComboBox>(panel, QStringLiteral("Combo3"));
  grid->addWidget(DBCombo1, r, 0, 1, 3);
  grid->addWidget(Combo3, r++, 3);
  Combo2 = ui::newControl<QComboBox>(panel, QStringLiteral("Combo2"));
  Combo2->setToolTip(QStringLiteral("Tipo di Stampante del modulo"));
  grid->addWidget(Combo2, r++, 0, 1, 4);
  grid->addWidget(ui::newLabel(panel, QStringLiteral("Label2"),
                               QStringLiteral("Copie .. Flag stampa .. Ordinamento")),
                  r++, 0, 1, 4);
  MaskEdBox3 = new ui::MaskEdBox(panel, QStringLiteral("MaskEdBox3"));
  // A single place in the mask keeps the number of copies to one digit.
  MaskEdBox3->setMask(QStringLiteral("#"));
  MaskEdBox10 = new ui::MaskEdBox(panel, QStringLiteral("MaskEdBox10"));
  MaskEdBox10->setMask(QStringLiteral("#"));
  Combo1 = ui::newControl<QComboBox>(panel, QStringLiteral("Combo1"));
  Combo1->setToolTip(QStringLiteral("Ordinamento record ..."));
  grid->addWidget(MaskEdBox3, r, 0);
  grid->addWidget(MaskEdBox10, r, 1);
  grid->addWidget(Combo1, r++, 2, 1, 2);
  Check6 = ui::newCheckBox(panel, QStringLiteral("Check6"), QStringLiteral("Salto pagina manuale"));
  Check2 =
      ui::newCheckBox(panel, QStringLiteral("Check2"), QStringLiteral("No modulo predefinito"));
  Check7 = ui::newCheckBox(panel, QStringLiteral("Check7"), QStringLiteral("Adatta modulo ..."));
  grid->addWidget(Check6, r, 0, 1, 2);
  grid->addWidget(Check2, r++, 2, 1, 2);
  grid->addWidget(Check7, r++, 0, 1, 4);
  Text3 = ui::newControl<QLineEdit>(panel, QStringLiteral("Text3"));
  Text3->setToolTip(QStringLiteral("Note integrative del Modulo"));
  grid->addWidget(Text3, r++, 0, 1, 4);

  // Inches, or the envelope's format, offsets and rotation.
  Frame1 = ui::newControl<QGroupBox>(panel, QStringLiteral("Frame1"));
  auto* frame = new QGridLayout(Frame1);
  Option1 = ui::newControl<QRadioButton>(Frame1, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("11 Pollici"));
  Option2 = ui::newControl<QRadioButton>(Frame1, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("12 Pollici"));
  Label3 = ui::newLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("Formato"));
  Label5 = ui::newLabel(Frame1, QStringLiteral("Label5"), QStringLiteral("23 x 11 cm"));
  MaskEdBox2 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setMask(QStringLiteral("##"));
  MaskEdBox4 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox4"));
  MaskEdBox4->setMask(QStringLiteral("##"));
  Check8 = ui::newCheckBox(Frame1, QStringLiteral("Check8"), QStringLiteral("90\u00b0"));
  frame->addWidget(Option1, 0, 0);
  frame->addWidget(Option2, 0, 1);
  frame->addWidget(Label3, 1, 0);
  frame->addWidget(Label5, 1, 1);
  frame->addWidget(MaskEdBox2, 2, 0);
  frame->addWidget(MaskEdBox4, 2, 1);
  frame->addWidget(Check8, 2, 2);
  // These belong to the envelope; ElabModd shows them for letter "B" and hides the two inch
  // buttons instead.
  for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label5, MaskEdBox2, MaskEdBox4, Check8})
    w->hide();
  grid->addWidget(Frame1, r++, 0, 1, 4);

  // The field grid and the panel of the selected field.
  GridModuli = new ui::DataGrid(panel, QStringLiteral("GridModuli"));
  GridModuli->setToolTip(QStringLiteral("Elenco dei campi presenti nel modulo"));
  // The grid serves for choosing a field. Its values are changed in the bound boxes beside it.
  GridModuli->setAllowUpdate(false);
  {
    ui::DataGridColumn& number = GridModuli->Columns().Add(0);
    number.setDataField(QStringLiteral("CNT0"));
    number.setCaption(QStringLiteral("N\u00b0"));
    number.setWidth(500);
    ui::DataGridColumn& name = GridModuli->Columns().Add(1);
    name.setDataField(QStringLiteral("STRINGA1"));
    name.setCaption(QStringLiteral("Campo"));
    name.setWidth(3000);
  }
  GridModuli->setDataSource(DatModuli);
  grid->addWidget(GridModuli, r++, 0, 1, 4);
  grid->setRowStretch(r - 1, 1);
  auto* fieldGrid = new QGridLayout(fieldPanel);
  fieldGrid->setContentsMargins(2, 2, 2, 2);
  r = 0;
  // From here on r, panel and grid stand for the field panel at the right, not for the settings
  // panel filled above.
  panel = fieldPanel;
  grid = fieldGrid;
  NomeCampo = ui::newLabel(panel, QStringLiteral("NomeCampo"), QString());
  grid->addWidget(NomeCampo, r++, 0, 1, 4);
  Check1 = ui::newCheckBox(panel, QStringLiteral("Check1"), QStringLiteral("Stampa campo"));
  Check3 = ui::newCheckBox(panel, QStringLiteral("Check3"), QStringLiteral("Stampa Compressa"));
  grid->addWidget(Check1, r, 0, 1, 2);
  grid->addWidget(Check3, r++, 2, 1, 2);
  MaskEdBox6 = new ui::MaskEdBox(panel, QStringLiteral("MaskEdBox6"));
  MaskEdBox6->setMaxLength(20);
  MaskEdBox6->setToolTip(QStringLiteral("Formato di stampa del campo"));
  MaskEdBox1 = new ui::MaskEdBox(panel, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setMask(QStringLiteral("##"));
  MaskEdBox7 = new ui::MaskEdBox(panel, QStringLiteral("MaskEdBox7"));
  MaskEdBox7->setMask(QStringLiteral("###"));
  MaskEdBox7->setToolTip(QStringLiteral("N\u00b0 Colonne o Larghezza del Campo"));
  MaskEdBox11 = new ui::MaskEdBox(panel, QStringLiteral("MaskEdBox11"));
  MaskEdBox11->setMask(QStringLiteral("#"));
  MaskEdBox11->setToolTip(
      QStringLiteral("Stabilisce la posiz.di stampa (Riga 1 o 2) del campo ..."));
  grid->addWidget(MaskEdBox6, r, 0);
  grid->addWidget(MaskEdBox1, r, 1);
  grid->addWidget(MaskEdBox7, r, 2);
  grid->addWidget(MaskEdBox11, r++, 3);
  Text4 = ui::newControl<QLineEdit>(panel, QStringLiteral("Text4"));
  // Text4 and, further down, Check4, Check5, Text5 with its label and GridQL start hidden.
  // GridModuli_RowColChange shows the ones that suit the selected field.
  Text4->hide();
  grid->addWidget(Text4, r++, 0, 1, 4);
  Check4 = ui::newCheckBox(panel, QStringLiteral("Check4"), QStringLiteral("Stampa Partita IVA"));
  Check5 = ui::newCheckBox(panel, QStringLiteral("Check5"), QStringLiteral("anche 2\u00b0 Sconto"));
  Check4->hide();
  Check5->hide();
  grid->addWidget(Check4, r, 0, 1, 2);
  grid->addWidget(Check5, r++, 2, 1, 2);
  Label6 = ui::newLabel(panel, QStringLiteral("Label6"), QStringLiteral("Inserire path del file"));
  Text5 = ui::newControl<QLineEdit>(panel, QStringLiteral("Text5"));
  Label6->hide();
  Text5->hide();
  grid->addWidget(Label6, r++, 0, 1, 4);
  grid->addWidget(Text5, r++, 0, 1, 4);
  GridQL = new ui::DataGrid(panel, QStringLiteral("GridQL"));
  GridQL->setToolTip(QStringLiteral("Transcodifica numeri in lettere ..."));
  {
    ui::DataGridColumn& digit = GridQL->Columns().Add(0);
    digit.setDataField(QStringLiteral("QTA"));
    digit.setCaption(QStringLiteral("Q.t\u00e0"));
    ui::DataGridColumn& letterColumn = GridQL->Columns().Add(1);
    letterColumn.setDataField(QStringLiteral("LETT"));
    letterColumn.setCaption(QStringLiteral("Lettera"));
  }
  GridQL->setDataSource(DatQL);
  GridQL->hide();
  grid->addWidget(GridQL, r++, 0, 1, 4);
  grid->setRowStretch(r, 1);

  // The drawing fills the window behind the controls; the position boxes and bars stand
  // under the sheet.
  drawing = new ModuleDrawing(this);
  // Created after the panels, the drawing would lie on top of them and cover them without this
  // call.
  drawing->lower();
  VScroll1 = ui::newControl<QScrollBar>(this, QStringLiteral("VScroll1"));
  VScroll1->setOrientation(Qt::Vertical);
  HScroll1 = ui::newControl<QScrollBar>(this, QStringLiteral("HScroll1"));
  HScroll1->setOrientation(Qt::Horizontal);
  MaskEdBox9 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox9"));
  MaskEdBox9->setMask(QStringLiteral("###"));
  MaskEdBox8 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox8"));
  MaskEdBox8->setMask(QStringLiteral("###"));
  // An empty range until AggiornaHS knows the module; a bar cannot be moved before that.
  for (QScrollBar* bar : {VScroll1, HScroll1}) bar->setRange(0, 0);
  // Lefts and sizes are fixed here in twips. The tops depend on the length of the sheet and are
  // set in Pollici.
  ui::SetLeft(VScroll1, 10700);
  ui::SetWidth(VScroll1, 255);
  ui::SetHeight(VScroll1, 900);
  ui::SetLeft(MaskEdBox9, 11000);
  ui::SetWidth(MaskEdBox9, 500);
  ui::SetLeft(HScroll1, 6000);
  ui::SetWidth(HScroll1, 3000);
  ui::SetHeight(HScroll1, 255);
  ui::SetLeft(MaskEdBox8, 9100);
  ui::SetWidth(MaskEdBox8, 500);

  // Bindings: the settings row and the field row.
  const struct {
    // Ties a box to a column of the settings row or of the current field row. Code that corrects
    // such a box goes through setBoundValue, so that the field changes with it. The column of
    // Text5 is a starting value, switched later to suit the field.
    QWidget* control;
    db::DataControl* data;
    const char* field;
  } bindings[] = {{MaskEdBox3, DatConf, "NUMCOPIE"},
                  {MaskEdBox10, DatConf, "TIPP"},
                  {Check6, DatConf, "SALTOPGMAN"},
                  {Check2, DatConf, "CNT2"},
                  {Check7, DatConf, "CNT22"},
                  {Text3, DatConf, "NOTE"},
                  {MaskEdBox2, DatConf, "XBUSTA"},
                  {MaskEdBox4, DatConf, "YBUSTA"},
                  {Check8, DatConf, "ORIENT90"},
                  {Text5, DatConf, "LOGOAZIEND"},
                  {Check1, DatModuli, "CNT2"},
                  {Check3, DatModuli, "COMPRESSO"},
                  {MaskEdBox6, DatModuli, "FORMATO"},
                  {MaskEdBox1, DatModuli, "RIGHE"},
                  {MaskEdBox7, DatModuli, "COLONNE"},
                  {MaskEdBox11, DatModuli, "POSIZ"},
                  {MaskEdBox9, DatModuli, "INIZIO_RIG"},
                  {MaskEdBox8, DatModuli, "INIZIO_COL"},
                  {Text4, DatModuli, "CAMPO"}};
  for (const auto& b : bindings)
    ui::FieldBinding::bind(b.control, b.data, QString::fromLatin1(b.field));

  // Until a kind is chosen only the data combo works.
  for (QWidget* w : std::initializer_list<QWidget*>{
           Combo3,     Combo2,     Combo1,      MaskEdBox3, MaskEdBox10, Check6, Check2,
           Check7,     Text3,      Frame1,      GridModuli, Check1,      Check3, MaskEdBox6,
           MaskEdBox1, MaskEdBox7, MaskEdBox11, Text4,      Check4,      Check5, Text5,
           GridQL,     VScroll1,   HScroll1,    MaskEdBox9, MaskEdBox8})
    w->setEnabled(false);

  // Handlers.
  connect(DBCombo1, &QComboBox::activated, this, [this](int) { DBCombo1_Click(); });
  // The list of kinds follows the rows of DatConf1.
  connect(DatConf1, &db::DataControl::recordsetChanged, this, [this] { fillKinds(); });
  // These combo signals also fire when code changes the index, hence the test of filling_ in their
  // handlers.
  core::connectProcedure(Combo3, &QComboBox::currentIndexChanged, this,
                         designerSection("Combo3_Click"), [this] { Combo3_Click(); });
  core::connectProcedure(Combo2, &QComboBox::currentIndexChanged, this,
                         designerSection("Combo2_Click"), [this] { Combo2_Click(); });
  core::connectProcedure(Combo1, &QComboBox::currentIndexChanged, this,
                         designerSection("Combo1_Click"), [this] { Combo1_Click(); });
  // clicked is not sent by setChecked, so ElabModd can show the stored inches without writing them
  // back.
  connect(Option1, &QRadioButton::clicked, this, [this] { Opt12(11); });
  connect(Option2, &QRadioButton::clicked, this, [this] { Opt12(12); });
  connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
  // The offsets and the copies are checked when the focus leaves the box, so a half-typed number
  // is not corrected under the user's hands.
  core::onLostFocus(MaskEdBox2, [this] { Offset_Change(MaskEdBox2); });
  core::onLostFocus(MaskEdBox4, [this] { Offset_Change(MaskEdBox4); });
  core::onLostFocus(MaskEdBox3, [this] { Copies_Change(); });
  // Which path column is edited depends on the selected field, so the grid is locked while a path
  // is typed. Text5_LostFocus unlocks it.
  core::onGotFocus(Text5, [this] { GridModuli->setEnabled(false); });
  core::onLostFocus(Text5, [this] { Text5_LostFocus(); });
  connect(GridModuli, &QAbstractItemView::doubleClicked, this, [this] { GridModuli_DblClick(); });
  // Moves made by code arrive here too; the busy test drops them, and a move by the user refreshes
  // the field panel.
  connect(DatModuli, &db::DataControl::moveComplete, this, [this](int) {
    if (!busy()) GridModuli_RowColChange();
  });
  core::connectProcedure(VScroll1, &QScrollBar::valueChanged, this,
                         designerSection("VScroll1_Change"), [this] { VScroll1_Change(); });
  core::connectProcedure(HScroll1, &QScrollBar::valueChanged, this,
                         designerSection("HScroll1_Change"), [this] { HScroll1_Change(); });
  // The two position boxes change the record through their binding, and the mark follows once the
  // focus leaves. Without a chosen kind there is nothing to draw.
  core::onLostFocus(MaskEdBox9, [this] {
    if (!letter().isEmpty()) Ridisegna();
  });
  core::onLostFocus(MaskEdBox8, [this] {
    if (!letter().isEmpty()) Ridisegna();
  });
  core::onLostFocus(MaskEdBox1, [this] { MaskEdBox1_LostFocus(); });
  core::onLostFocus(MaskEdBox11, [this] { MaskEdBox11_Change(); });
  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
  connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
  connect(Check5, &QCheckBox::clicked, this, [this] { Check5_Click(); });
  for (ui::DataGrid* g : {GridModuli, GridQL})
    connect(g, &ui::DataGrid::error, this, [](int number, const QString& description) {
      // This one error is passed over without a box; the others are reported.
      if (number == 7007) return;
      bool showBox = true;
      core::DataErrorBox(number, description, showBox);
    });
  // Checks a cell before the grid takes it over. Setting cancel keeps the typed value out, and
  // where a replacement makes sense it is written to the field directly.
  GridQL->setBeforeColUpdate([this](int col, const QVariant&, const QVariant& value, bool& cancel) {
    core::runProcedure(QStringLiteral("Sect. GridQL_BeforeColUpdate()"), [&] {
      const db::RecordsetPtr rs = DatQL->recordset();
      if (!shownRow(rs)) return;
      if (col == 0) {
        bool number = false;
        const int digit = value.toString().trimmed().toInt(&number);
        // Text that is no number is refused without a message, and the field keeps its value.
        if (!number) {
          cancel = true;
          return;
        }
        // The quantity column holds a single digit: 12 brings the range message and is replaced by
        // 0.
        if (digit >= 10) {
          core::showOutOfRange(digitRule());
          cancel = true;
          rs->field(QStringLiteral("QTA")).setValue(0);
          savePendingEdit(rs);
        }
      } else if (col == 1) {
        const QString text = value.toString();
        // One letter per digit: "AB" is refused, and "A" is stored in its place.
        if (text.size() > 1) {
          cancel = true;
          rs->field(QStringLiteral("LETT")).setValue(text.left(1));
          savePendingEdit(rs);
        }
      }
    });
  });
}

void frmSModuli::connectDataErrors(db::DataControl* control) {
  connect(control, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
}

ui::Tool* frmSModuli::tool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}

// Empty as long as no kind is chosen, even if DatConf1 stands on a row. Handlers use the empty
// text as the sign that no module is loaded.
QString frmSModuli::letter() const {
  const db::RecordsetPtr rs = DatConf1->recordset();
  if (DBCombo1->currentIndex() < 0 || !shownRow(rs)) return QString();
  return rowText(rs, QStringLiteral("CNT1")).trimmed();
}

// The entries are plain numbers; with none selected the result is 0.
int frmSModuli::moduleShown() const { return Combo3->currentText().toInt(); }

// The busy mark is kept in the Tag of the field grid.
bool frmSModuli::busy() const { return ui::Tag(GridModuli) == QLatin1String("X"); }

// The mark is not counted: one setBusy(false) ends it however often it was set. A method that
// calls another one using the mark has to expect it cleared afterwards.
void frmSModuli::setBusy(bool on) { ui::SetTag(GridModuli, on ? QStringLiteral("X") : QString()); }

// A recordset that is at both its beginning and its end has no rows.
bool frmSModuli::hasFields() const {
  const db::RecordsetPtr rs = DatModuli->recordset();
  return rs && rs->isOpen() && !(rs->bof() && rs->eof()) && rs->RecordCount() > 0;
}

// 0 means that neither button is checked, the state ElabModd sets for an envelope.
int frmSModuli::inches() const {
  if (Option1->isChecked()) return 11;
  if (Option2->isChecked()) return 12;
  return 0;
}

// The column of the picture path: LOGOAZIEND1 for the field "Modulo Grafico".
QString frmSModuli::pictureColumn() const {
  return rowText(DatModuli->recordset(), QStringLiteral("STRINGA1")).trimmed() ==
                 QLatin1String("Modulo Grafico")
             ? QStringLiteral("LOGOAZIEND1")
             : QStringLiteral("LOGOAZIEND");
}

// Fills the list of kinds from the rows of DatConf1, leaves the recordset on the row where it
// stood and selects nothing.
void frmSModuli::fillKinds() {
  const db::RecordsetPtr rs = DatConf1->recordset();
  // The opener may name the column to list; otherwise the column of the session's language is
  // taken. If the recordset lacks that column, the list stays empty.
  QString field = DBCombo1->property("ListField").toString();
  if (field.isEmpty()) field = languageColumn(core::session().ColLingua);
  const QSignalBlocker quiet(DBCombo1);
  DBCombo1->clear();
  if (!rs || !rs->isOpen() || !rs->fields().contains(field)) return;
  // The walk below ends behind the last row, so the present position is kept to return to.
  const QVariant here = shownRow(rs) ? rs->Bookmark() : QVariant();
  DatConf1->attempt([&] {
    if (rs->RecordCount() == 0) return;
    rs->MoveFirst();
    while (!rs->eof()) {
      // The bookmark travels with the entry, so DBCombo1_Click finds the row without relying on
      // the order of the list.
      DBCombo1->addItem(rs->field(field).toString().trimmed(), rs->Bookmark());
      rs->MoveNext();
    }
    if (here.isValid()) rs->setBookmark(here);
  });
  DBCombo1->setCurrentIndex(-1);
}

// Moves DatConf1 to the chosen kind and loads its first module. The first choice also wakes up the
// controls that buildControls disabled.
void frmSModuli::DBCombo1_Click() {
  core::runProcedure(designerSection("DBCombo1_Click"), [&] {
    const QVariant bookmark = DBCombo1->currentData();
    const db::RecordsetPtr rs = DatConf1->recordset();
    if (!bookmark.isValid() || !rs) return;
    if (!DatConf1->attempt([&] { rs->setBookmark(bookmark); })) return;
    // 0 tells ElabModd that the kind is new; it then rebuilds the list of numbers and sets this
    // variable to 1.
    int n = 0;
    ElabModd(n);
    // A disabled grid shows that the controls are still locked. Combo1 and Check7 are missing from
    // the list because ElabModd decides on them.
    if (!GridModuli->isEnabled()) {
      for (QWidget* w : std::initializer_list<QWidget*>{
               Combo3,     Combo2,     MaskEdBox3,  MaskEdBox10, Check6,     Check2,
               Text3,      Frame1,     GridModuli,  Check1,      Check3,     MaskEdBox6,
               MaskEdBox1, MaskEdBox7, MaskEdBox11, Text4,       Check4,     Check5,
               Text5,      GridQL,     VScroll1,    HScroll1,    MaskEdBox9, MaskEdBox8})
        w->setEnabled(true);
      for (ui::Band* band : ActiveBarPrc->bands())
        if (QWidget* w = band->widget()) w->setEnabled(true);
      // Everything was just enabled wholesale, so the rules of the selected field are applied
      // again.
      GridModuli_RowColChange();
    }
    GridModuli->setFocus();
  });
}

QString frmSModuli::caption() const {
  // The Tag of the toolbar holds the length of the plain title. With 14, the title is cut back to
  // "Imposta Moduli" before the folder is added, so repeated loads do not pile up paths.
  const int kept = ui::Tag(ActiveBarPrc).toInt();
  const QString base = kept > 0 ? windowTitle().left(kept) : windowTitle();
  const QString l = letter();
  QString out = base + QStringLiteral("      ");
  // The letters "T", "S" and "R" get no picture path in the title; VisModulo turns the same three
  // away.
  if (l != QLatin1String("T") && l != QLatin1String("S") && l != QLatin1String("R"))
    out += moduleFolder().toLower() + rowText(DatConf->recordset(), QStringLiteral("LOGOAZIEND0"));
  return out;
}

// Loads module n of the chosen kind and redraws the window. A value below 1 means a new kind: the
// list of numbers is rebuilt from TOTMOD and n becomes 1, which the caller sees too. From 1 up the
// list stays as it is.
void frmSModuli::ElabModd(int& n) {
  // Names the stage for the error box at the end and moves on with the work.
  QString step = QStringLiteral("Configuration ...");
  try {
    const ui::Hourglass hourglass;
    const db::RecordsetPtr kinds = DatConf1->recordset();
    if (n < 1) {
      if (!shownRow(kinds)) {
        ui::Dialogs::msgBox(core::DizionMsg(275), ui::vbInformation, QStringLiteral("Zumel"));
        return;
      }
      Combo3->setEnabled(true);
      filling_ = true;
      Combo3->clear();
      // A TOTMOD of 3 gives the entries 1, 2 and 3, so entry and index always differ by one; the
      // selection further down relies on that.
      const int total = rowInt(kinds, QStringLiteral("TOTMOD"));
      for (int i = 1; i <= total; ++i) Combo3->addItem(QString::number(i));
      filling_ = false;
      n = 1;
    }
    const QString l = letter();
    QString condition = QStringLiteral("MODD = ") + QString::number(n) +
                        QStringLiteral(" AND CNT1 = ") + db::sql::quoteText(l);
    QString order = QStringLiteral("CNT0, INIZIO_COL");
    // Opening the recordsets moves their rows. The row handler has to wait until fields and
    // settings belong to the same module.
    setBusy(true);
    core::QueryDB2(DatModuli, QStringLiteral("tbModuli"), condition, order);
    condition = QStringLiteral("MODD = ") + QString::number(n) + QStringLiteral(" AND CNT1 = ") +
                db::sql::quoteText(l);
    QString none;
    core::QueryDB2(DatConf, QStringLiteral("tbMConf"), condition, none);
    setBusy(false);
    // The old number refers to the marks of the module just left, so there is no mark to turn back
    // to the normal colour.
    selectedMark_ = -1;
    filling_ = true;
    Combo3->setCurrentIndex(n - 1);
    filling_ = false;
    // The base caption, then the module picture folder and the picture's name.
    setWindowTitle(caption());

    step = QStringLiteral("Printer definition ...");
    filling_ = true;
    Combo2->setCurrentIndex(-1);
    filling_ = false;
    const db::RecordsetPtr conf = DatConf->recordset();
    // Combo2_Click stores a printer name together with an index above 0, so at 0 there is no name
    // to look up and the list stays unselected.
    if (rowInt(conf, QStringLiteral("TIPOSTAMP")) > 0) {
      // filling_ is off here; the disabled state is what makes Combo2_Click ignore the selection
      // made by StampDefinC.
      Combo2->setEnabled(false);
      StampDefinC(Combo2, rowText(conf, QStringLiteral("TIPOSTAMP1")));
      Combo2->setEnabled(true);
    }

    step = QStringLiteral("Drawing module ...");
    if (hasFields()) {
      setBusy(true);
      // Moved under the busy mark, as the field panel is refreshed once at the end of Disegna.
      DatModuli->attempt([&] { DatModuli->recordset()->MoveFirst(); });
      setBusy(false);
      if (conf && conf->isOpen() && conf->RecordCount() > 0)
        DatConf->attempt([&] { conf->MoveFirst(); });
      // Letter "B" is the envelope: the frame then holds format, offsets and rotation instead of
      // the choice of inches.
      const bool envelope = l == QLatin1String("B");
      Frame1->setTitle(QStringLiteral(" ") + core::DizionMsg(envelope ? 1549 : 1548) +
                       QStringLiteral(" "));
      Option1->setVisible(!envelope);
      Option2->setVisible(!envelope);
      if (envelope) {
        // An exclusive pair refuses to have both buttons off, so exclusivity is lifted, both are
        // cleared, and it is put back.
        Option1->setAutoExclusive(false);
        Option2->setAutoExclusive(false);
        Option1->setChecked(false);
        Option2->setChecked(false);
        Option1->setAutoExclusive(true);
        Option2->setAutoExclusive(true);
      }
      for (QWidget* w :
           std::initializer_list<QWidget*>{Label3, Label5, MaskEdBox2, MaskEdBox4, Check8})
        w->setVisible(envelope);
      Check7->setEnabled(!Check2->isChecked());
      tool(QStringLiteral("Modulo"))->setEnabled(!Check2->isChecked());
      step = QStringLiteral("Ordering module ...");
      // The kinds "B", "K", "I" and "Q" offer no choice of ordering.
      const bool ordered = l != QLatin1String("B") && l != QLatin1String("K") &&
                           l != QLatin1String("I") && l != QLatin1String("Q");
      Combo1->setEnabled(ordered);
      filling_ = true;
      const QString ordd = rowText(conf, QStringLiteral("ORDD")).trimmed();
      int at = -1;
      // Combo1_Click stores the first 15 characters of an entry, so the same part is compared
      // here. Entry 0 is skipped, since it stands for no ordering and is stored as an empty text.
      for (int i = 1; i < Combo1->count() && !ordd.isEmpty(); ++i)
        if (Combo1->itemText(i).left(15).trimmed() == ordd) at = i;
      // An empty ORDD selects entry 0. A stored text that matches no entry leaves the list
      // unselected.
      Combo1->setCurrentIndex(ordd.isEmpty() ? 0 : at);
      filling_ = false;
      if (!envelope) {
        // Anything but 11 counts as 12 inches, a missing value included.
        if (rowInt(conf, QStringLiteral("POLLICI")) == 11)
          Option1->setChecked(true);
        else
          Option2->setChecked(true);
      }
      // Has to come after the inch buttons are set, because it takes the sheet length from them.
      Pollici();
      tool(QStringLiteral("Settaggi"))->setChecked(rowFlag(conf, QStringLiteral("PRVW")));
    }
    Disegna();
  } catch (const std::exception& e) {
    // Both marks are cleared after an error; left set, they would make the grid and the lists
    // ignore the user.
    setBusy(false);
    filling_ = false;
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. ElabModd() - [") + step + QStringLiteral("]"));
  }
}

// Reacts to a number picked by the user. A number that equals the MODD of the loaded fields is not
// loaded again.
void frmSModuli::Combo3_Click() {
  if (filling_ || Combo3->currentIndex() < 0 || !hasFields()) return;
  int n = Combo3->currentText().toInt();
  if (n == rowInt(DatModuli->recordset(), QStringLiteral("MODD"))) return;
  ElabModd(n);
}

void frmSModuli::ActiveBarPrc_ToolClick(const QString& name) {
  core::runTool(name,
                {{"Nuovo", [this] { toolNuovo(); }},
                 {"Cancella", [this] { toolCancella(); }},
                 {"Modulo", [this] { VisModulo(); }},
                 {"Sistema", [this] { toolSistema(); }},
                 {"Settaggi",
                  [this] {
                    // The check tool has switched itself.
                    core::AggRecAdo(1, DatConf->recordset(), QStringLiteral("PRVW"),
                                    tool(QStringLiteral("Settaggi"))->checked() ? -1 : 0);
                  }},
                 {"Stampa", [this] { toolStampa(); }},
                 {"Selezione File", [this] { toolSelezioneFile(); }},
                 {"Tipo Carattere", [this] { FontCommand(); }},
                 {"AiutoF",
                  [] {
                    int number = 9;
                    QString text;
                    core::DizionMemo(number, text);
                  }},
                 {"Uscita", [this] { Uscita(); }}},
                QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
  // "Uscita" may have unloaded the window, and its tools must not be touched after that.
  if (unloaded()) return;
  // toolNuovo disables its own tool and has several early ways out, so the tools are enabled here
  // however the command ended. "Modulo" is then switched off again if Check2 is set.
  for (const char* t : {"Nuovo", "Cancella", "Modulo", "Stampa"})
    if (ui::Tool* each = tool(QString::fromLatin1(t))) each->setEnabled(true);
  if (Check2->isChecked()) tool(QStringLiteral("Modulo"))->setEnabled(false);
}

// Adds a module behind the last one and copies the fields of the module shown into it. The new
// count is written first, then the settings row, then the field rows; a failure in one of the
// first two ends the command.
void frmSModuli::toolNuovo() {
  ui::Tool* self = tool(QStringLiteral("Nuovo"));
  self->setEnabled(false);
  if (moduleShown() >= 9) {
    ui::Dialogs::msgBox(core::DizionMsg(282), ui::vbInformation, QStringLiteral("Zumel"));
    return;
  }
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion,
                          QStringLiteral("Zumel")) != ui::vbYes)
    return;
  const ui::Hourglass hourglass;
  // The numbers have no gaps, since toolCancella removes the last module only, so the count plus
  // one is free.
  const int m = Combo3->count() + 1;
  const QString l = letter();
  if (core::AggRecAdo(1, DatConf1->recordset(), QStringLiteral("TOTMOD"), m) != 0) return;
  const bool added = core::writeCallerRow(DatConf, 2, [&](db::Recordset& rs) {
    rs.field("MODD").setValue(m);
    rs.field("CNT1").setValue(l);
    // A new module starts with 11 inches for the country code "US" and 12 elsewhere; the -1 in the
    // flags below means set.
    rs.field("POLLICI").setValue(core::session().IsoPaese == QLatin1String("US") ? 11 : 12);
    rs.field("PIVA").setValue(-1);
    rs.field("PRVW").setValue(-1);
    rs.field("XBUSTA").setValue(0);
    rs.field("YBUSTA").setValue(0);
  });
  if (!added) return;
  db::RecordsetPtr clone;
  try {
    const db::RecordsetPtr fields = DatModuli->recordset();
    if (hasFields()) {
      setBusy(true);
      // The clone is a second cursor over the same rows. It reads the originals while the
      // recordset itself moves to the rows being added.
      clone = fields->Clone();
      clone->MoveFirst();
      while (!clone->eof()) {
        // The clone also meets the rows added in this loop. The first one that already carries the
        // new number marks the end of the originals; without this test the copies would be copied
        // in turn.
        if (clone->field(QStringLiteral("MODD")).Value().toInt() == m) break;
        if (core::CopiaRecord(2, fields, clone, QString(), 0) != 0) break;
        // The copy still has the old module number and is the current row of the recordset, so the
        // new number is written into it straight away.
        if (core::AggRecAdo(1, fields, QStringLiteral("MODD"), m) != 0) break;
        clone->MoveNext();
      }
    }
    Combo3->addItem(QString::number(m));
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  // Closed whether the copying succeeded or broke off.
  if (clone) clone->Close();
  setBusy(false);
  filling_ = true;
  Combo3->setCurrentIndex(Combo3->count() - 1);
  filling_ = false;
  // The number is at least 1, so ElabModd keeps the list and loads the new module.
  int n = Combo3->currentText().toInt();
  ElabModd(n);
}

// Deletes the last module of the kind after a confirmation, then reloads module 1.
void frmSModuli::toolCancella() {
  const int n = moduleShown();
  // Module 1 cannot be deleted, so a kind keeps at least one.
  if (n == 1) {
    ui::Dialogs::msgBox(core::DizionMsg(283), ui::vbInformation, QStringLiteral("Zumel"));
    return;
  }
  // Only the highest number may go, which keeps the numbering without gaps: of 3 modules, number 2
  // is refused and number 3 accepted.
  if (n < Combo3->count()) {
    ui::Dialogs::msgBox(core::DizionMsg(284), ui::vbInformation, QStringLiteral("Zumel"));
    return;
  }
  // 0 means that no module is shown.
  if (n < 1) return;
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion,
                          QStringLiteral("Zumel")) != ui::vbYes)
    return;
  const ui::Hourglass hourglass;
  const QString l = letter();
  const db::RecordsetPtr kinds = DatConf1->recordset();
  // What the user typed is kept before the module goes.
  for (const db::RecordsetPtr& rs : {DatConf->recordset(), DatModuli->recordset(), kinds})
    if (!savePendingEdit(rs)) return;
  // The field rows, the settings row and the count of modules go together, or nothing does:
  // a field row left behind would belong to the next module of that number.
  const db::ConnectionPtr cn = kinds->ActiveConnection();
  // Kept so that the chosen kind can be found again after the recordset has been refreshed.
  const QVariant bookmark = kinds->Bookmark();
  try {
    db::TransactionScope tx(cn);
    // A row that another workstation holds stops the deletion before anything is written.
    const QString module = QStringLiteral("MODD = ? AND CNT1 = ?");
    for (const QString& table : {QStringLiteral("tbModuli"), QStringLiteral("tbMConf")})
      core::writeLockedRows(cn, table, module, {n, l}, [&] {
        cn->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + module,
                    {n, l});
      });
    core::writeLockedRows(cn, QStringLiteral("tbMConf1"), QStringLiteral("CNT1 = ?"), {l}, [&] {
      // The module deleted is the highest, so its number less one is the new count.
      cn->Execute(QStringLiteral("UPDATE tbMConf1 SET TOTMOD = ? WHERE CNT1 = ?"), {n - 1, l});
    });
    // An error before this line leaves the block without a commit, is reported below, and the list
    // and drawing stay as they are.
    tx.commit();
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Cancella()"));
    return;
  }
  DatConf1->attempt([&] {
    // The count was changed by a direct UPDATE, behind the back of this recordset. It is read
    // again before ElabModd builds the list of numbers from it.
    kinds->Resync();
    kinds->setBookmark(bookmark);
  });
  Combo3->removeItem(Combo3->count() - 1);
  // 0 has the list of numbers rebuilt and module 1 shown.
  int first = 0;
  ElabModd(first);
}

// Opens the module's picture in the desktop's own program. The kinds "T", "S" and "R" get a
// message instead.
void frmSModuli::VisModulo() {
  core::runProcedure(QStringLiteral("Sect. VisModulo()"), [&] {
    const QString l = letter();
    if (l == QLatin1String("T") || l == QLatin1String("S") || l == QLatin1String("R")) {
      ui::Dialogs::msgBox(core::DizionMsg(274), ui::vbInformation, QStringLiteral("Zumel"));
      return;
    }
    const QString name = rowText(DatConf->recordset(), QStringLiteral("LOGOAZIEND0")).trimmed();
    // Stays false for a refused name, a path that cannot be resolved and a program that does not
    // start, so all three end in the same message.
    bool started = false;
    // Only a plain file name of the module folder is opened, never a path of the table's own.
    if (plainFileName(name)) {
      const QString native = platform::fs::nativePath(moduleFolder() + name);
      started = !native.isEmpty() && openPicture(native);
    }
    if (!started) ui::Dialogs::msgBox(core::DizionMsg(130), ui::vbOKOnly, QStringLiteral("Zumel"));
  });
}

// Numbers the fields from 1 in their present order, so 5, 9 and 12 become 1, 2 and 3. A row that
// cannot be written stops the numbering there.
void frmSModuli::toolSistema() {
  if (DBCombo1->currentText().isEmpty()) {
    ui::Dialogs::msgBox(core::DizionMsg(280), ui::vbInformation, QStringLiteral("Zumel"));
    return;
  }
  if (!hasFields()) return;
  const db::RecordsetPtr rs = DatModuli->recordset();
  // Keeps the row handler quiet during the walk, as it would select a mark and move the scroll
  // bars at each row.
  setBusy(true);
  try {
    rs->MoveFirst();
    int number = 0;
    while (!rs->eof()) {
      if (core::AggRecAdo(1, rs, QStringLiteral("CNT0"), ++number) != 0) break;
      rs->MoveNext();
    }
    rs->MoveFirst();
    ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbInformation, QStringLiteral("Zumel"));
  } catch (...) {
    // The error goes on to the caller, but the mark has to be cleared first or the grid would stay
    // without reaction.
    setBusy(false);
    throw;
  }
  setBusy(false);
}

// Shows the settings of the module as a report. It needs a current field row, which stands for a
// loaded module.
void frmSModuli::toolStampa() {
  const db::RecordsetPtr rs = DatModuli->recordset();
  if (!shownRow(rs)) {
    ui::Dialogs::msgBox(core::DizionMsg(280), ui::vbInformation, QStringLiteral("Zumel"));
    return;
  }
  const QString l = letter();
  // The session's language picks the column for both the title of the kind and the field
  // descriptions.
  const QString digit = core::session().ColLingua;
  const QString n = QString::number(moduleShown());
  RptTexts30 tables, formulas, sorts;
  RptTexts10 params;
  formulas[0] = QStringLiteral("TipoMod+'") +
                rowText(DatConf1->recordset(), languageColumn(digit)).trimmed() +
                QStringLiteral(" - (") + l + QStringLiteral(")'");
  formulas[1] =
      QStringLiteral("TipoDescriz+{tbModuli.") + languageColumn(digit) + QStringLiteral("}");
  // The selection is worked out by the report over its own rows; it never reaches SQL.
  QString selection = QStringLiteral("{tbMConf.MODD} = ") + n +
                      QStringLiteral(" AND {tbMConf.CNT1} = '") + l + QStringLiteral("'") +
                      QStringLiteral(" AND {tbModuli.MODD} = ") + n;
  int modal = 0, mode = 0, printIt = 0;
  QString path = core::session().PathStampe + QStringLiteral("Moduli.rpt");
  RptData none;
  StampRpt(modal, mode, printIt, path, none, tables, formulas, selection, sorts, params);
}

void frmSModuli::toolSelezioneFile() {
  QString chosen = office::DocApriFile(QStringLiteral("O"), QString(), QStringLiteral("Zumel"),
                                       core::session().PathCondivisa, this);
  // An empty result means that no file was picked. If a path is already entered, the user is asked
  // whether to clear it, and anything but yes leaves it alone.
  if (chosen.isEmpty() && !Text5->text().trimmed().isEmpty()) {
    if (ui::Dialogs::msgBox(core::DizionMsg(281), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return;
  }
  // Writes to the picture column that fits the selected field. The focus moves to the path only
  // after a successful write.
  if (core::AggRecAdo(1, DatConf->recordset(), pictureColumn(), chosen) == 0) Text5->setFocus();
}

void frmSModuli::Combo2_Click() {
  // Three cases are no choice of the user: a fill by code, the disabled list while ElabModd sets
  // it, and a module without fields.
  if (filling_ || !Combo2->isEnabled() || !hasFields()) return;
  const QString text = Combo2->currentText();
  const db::RecordsetPtr conf = DatConf->recordset();
  if (text.isEmpty() || text == rowText(conf, QStringLiteral("TIPOSTAMP1")) || !shownRow(conf))
    return;
  // Saves earlier edits first, so the update below carries the two printer columns and nothing
  // else.
  if (!savePendingEdit(conf)) return;
  const int index = Combo2->currentIndex();
  conf->field(QStringLiteral("TIPOSTAMP")).setValue(index);
  conf->field(QStringLiteral("TIPOSTAMP1")).setValue(QString());
  // Entry 0 is stored with an empty name, later entries with their text cut to 50 characters.
  // ElabModd tells the two apart by TIPOSTAMP.
  if (index > 0) conf->field(QStringLiteral("TIPOSTAMP1")).setValue(text.left(50));
  DatConf->attempt([&] { conf->Update(); });
}

void frmSModuli::Combo1_Click() {
  if (filling_ || !hasFields()) return;
  const QString text = Combo1->currentText();
  const db::RecordsetPtr conf = DatConf->recordset();
  if (text.isEmpty() || text == rowText(conf, QStringLiteral("ORDD"))) return;
  // Entry 0 stands for no ordering and is stored empty. Other entries are stored by their first 15
  // characters, the part ElabModd compares when it loads the module.
  const QString value = Combo1->currentIndex() == 0 ? QString() : text.left(15);
  core::AggRecAdo(1, conf, QStringLiteral("ORDD"), value);
}

void frmSModuli::Opt12(int wanted) {
  core::runProcedure(QStringLiteral("Sect. Opt12()"), [&] {
    const db::RecordsetPtr conf = DatConf->recordset();
    // Writes only a changed value. If the write fails the sheet is not redrawn, because the marks
    // are placed by the stored value.
    if (rowInt(conf, QStringLiteral("POLLICI")) != wanted &&
        core::AggRecAdo(1, conf, QStringLiteral("POLLICI"), wanted) != 0)
      return;
    Pollici();
    Disegna();
    if (GridModuli->isEnabled()) GridModuli->setFocus();
  });
}

// With Check2 set, neither the picture tool nor Check7 applies; ElabModd follows the same rule on
// loading.
void frmSModuli::Check2_Click() {
  tool(QStringLiteral("Modulo"))->setEnabled(!Check2->isChecked());
  Check7->setEnabled(!Check2->isChecked());
}

void frmSModuli::Offset_Change(ui::MaskEdBox* box) {
  // The offset boxes are hidden for any kind but the envelope, and then there is nothing to check.
  if (box->isHidden() || !shownRow(DatConf->recordset())) return;
  const core::RangeOutcome out = core::checkRange(offsetRule(), box->Text());
  if (out.outOfRange) {
    core::showOutOfRange(offsetRule());
    // A number outside the range is replaced by 0 after the message, in the box and in the field.
    setBoundValue(box, 0);
  } else if (!box->Text().trimmed().isEmpty() && core::leadingNumber(box->Text()) == 0 &&
             box->Text().trimmed() != QLatin1String("0")) {
    // Text such as "x" has a leading number of 0 without being "0", so it is replaced too, but
    // without a message. A plain "0" or an empty box is left alone and causes no edit.
    setBoundValue(box, 0);
  }
}

// Compares the text with its mended form and writes only on a difference, so leaving the box
// unchanged creates no pending edit.
void frmSModuli::Copies_Change() {
  if (!shownRow(DatConf->recordset())) return;
  const QString mended = mendedCopies(MaskEdBox3->Text());
  if (mended != MaskEdBox3->Text()) setBoundValue(MaskEdBox3, mended.toInt());
}

void frmSModuli::Text5_LostFocus() {
  // Comes before the early return, because the grid was locked when the path box got the focus and
  // must be unlocked in every case.
  GridModuli->setEnabled(true);
  const db::RecordsetPtr conf = DatConf->recordset();
  if (!shownRow(conf)) return;
  const QString typed = Text5->text().trimmed();
  // Only a changed path is written. The column is worked out from the selected field, which could
  // not change while the grid was locked.
  if (typed != rowText(conf, pictureColumn())) core::AggRecAdo(1, conf, pictureColumn(), typed);
}

// Opens the notes window for the numbered description fields and ignores a double click on other
// fields.
void frmSModuli::GridModuli_DblClick() {
  core::runProcedure(QStringLiteral("Sect. GridModuli_DblClick()"), [&] {
    const QString caption = rowText(DatModuli->recordset(), QStringLiteral("STRINGA1")).trimmed();
    // The length is tested first, so the first character can be read without running past the end
    // of a short caption.
    if (caption.size() < 2 || !caption[0].isDigit() ||
        caption.mid(1) != QStringLiteral("\u00b0 Descrizione"))
      return;
    // The digit picks the mode of the notes window: "2° Descrizione" gives 14 + 2 = 16. The digits
    // 1 to 3 give 15 to 17, and others are dropped.
    const int mode = 14 + caption[0].digitValue();
    if (mode < 15 || mode > 17) return;
    QVariantList args{mode, QVariant::fromValue(DatConf->recordset()), QVariant(), true};
    core::openWindow(QStringLiteral("DocNote"), args);
  });
}

// ---- The drawing ---------------------------------------------------------------------------

void frmSModuli::Disegna() {
  const ui::Hourglass hourglass;
  // A full redraw starts from an empty sheet with no selected mark, so nothing of the last module
  // stays visible.
  NomeCampo->clear();
  drawing->clearMarks();
  selectedMark_ = -1;
  if (!hasFields()) return;
  const db::RecordsetPtr rs = DatModuli->recordset();
  setBusy(true);
  const int in = rowInt(DatConf->recordset(), QStringLiteral("POLLICI"));
  try {
    rs->MoveFirst();
    while (!rs->eof()) {
      // Fields that are not printed get no mark.
      if (rowFlag(rs, QStringLiteral("CNT2"))) {
        const int number = rowInt(rs, QStringLiteral("CNT0"));
        if (!drawing->mark(number)) {
          // A field without a mark: it is not printed any more, and the drawing stops.
          ui::Dialogs::msgBox(core::DizionMsg(277), ui::vbInformation, QStringLiteral("Zumel"));
          core::AggRecAdo(1, rs, QStringLiteral("CNT2"), 0);
          break;
        }
        drawing->mark(number)->show();
        // CNT0 is the number of the field and of its mark. The rectangle comes from sheet length,
        // compressed print, start column and line, and the width and height of the field.
        drawing->place(number, markRect(in, rowFlag(rs, QStringLiteral("COMPRESSO")),
                                        rowInt(rs, QStringLiteral("INIZIO_COL")),
                                        rowInt(rs, QStringLiteral("INIZIO_RIG")),
                                        rowInt(rs, QStringLiteral("COLONNE")),
                                        rowInt(rs, QStringLiteral("RIGHE"))));
      }
      rs->MoveNext();
    }
    // Back to the first row, so the first field is the selected one after a redraw.
    rs->MoveFirst();
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), designerSection("Disegna"));
  }
  // Has to be cleared before the next call, which returns at once while the mark is set.
  setBusy(false);
  GridModuli_RowColChange();
}

// Moves the mark of the current field alone, after a change to its position or size. The other
// marks stay, so no walk over the rows is needed.
void frmSModuli::Ridisegna() {
  core::runProcedure(designerSection("Ridisegna"), [&] {
    const db::RecordsetPtr rs = DatModuli->recordset();
    if (!shownRow(rs)) return;
    const int in = rowInt(DatConf->recordset(), QStringLiteral("POLLICI"));
    drawing->place(
        rowInt(rs, QStringLiteral("CNT0")),
        markRect(in, rowFlag(rs, QStringLiteral("COMPRESSO")),
                 rowInt(rs, QStringLiteral("INIZIO_COL")), rowInt(rs, QStringLiteral("INIZIO_RIG")),
                 rowInt(rs, QStringLiteral("COLONNE")), rowInt(rs, QStringLiteral("RIGHE"))));
  });
}

// Fits the sheet, the scroll bars and the position boxes to the chosen length.
void frmSModuli::Pollici() {
  core::runProcedure(designerSection("Pollici"), [&] {
    AggiornaHS();
    const int in = inches();
    drawing->setSheet(in);
    // The four tops of the 12-inch sheet lie 361 twips lower than those of the 11-inch sheet, for
    // example 6370 against 6009. They have to move together to stay under the sheet.
    if (in == 11) {
      ui::SetTop(VScroll1, 6009);
      ui::SetTop(HScroll1, 6959);
      ui::SetTop(MaskEdBox9, 6214);
      ui::SetTop(MaskEdBox8, 6959);
    } else if (in == 12) {
      ui::SetTop(VScroll1, 6370);
      ui::SetTop(HScroll1, 7320);
      ui::SetTop(MaskEdBox9, 6575);
      ui::SetTop(MaskEdBox8, 7320);
    } else {
      // No inch button is checked, as for the envelope: the controls move up under the shorter
      // sheet.
      ui::SetTop(VScroll1, 3400);
      ui::SetTop(HScroll1, 3400);
      ui::SetTop(MaskEdBox9, 3700);
      ui::SetTop(MaskEdBox8, 3700);
    }
  });
}

// Sets the ranges of both bars for the module and their values for the current field.
void frmSModuli::AggiornaHS() {
  core::runProcedure(designerSection("AggiornaHS"), [&] {
    const db::RecordsetPtr rs = DatModuli->recordset();
    const int in = rowInt(DatConf->recordset(), QStringLiteral("POLLICI"));
    const QString l = letter();
    // The change handlers write the bar's value into the record. Blocked, the bars can show the
    // stored position without saving it again.
    const QSignalBlocker quietV(VScroll1);
    const QSignalBlocker quietH(HScroll1);
    VScroll1->setRange(0, lineMaximum(l, in));
    if (!shownRow(rs)) return;
    const int line = rowInt(rs, QStringLiteral("INIZIO_RIG"));
    // A stored line outside the range leaves the bar where it is, rather than pulling it to a
    // limit.
    if (line >= 0 && line <= VScroll1->maximum()) VScroll1->setValue(line);
    const int column = rowInt(rs, QStringLiteral("INIZIO_COL"));
    // A scroll bar cuts its value to its range, so the order matters. With a maximum of 96, a
    // field at 100 with 10 columns ends at 110: the maximum has to change first, then the value. A
    // field that fits already is set before the maximum changes.
    const bool early = column + rowInt(rs, QStringLiteral("COLONNE")) <= HScroll1->maximum();
    if (early) HScroll1->setValue(column);
    HScroll1->setMaximum(columnMaximum(l, in, rowFlag(rs, QStringLiteral("COMPRESSO"))));
    if (!early) HScroll1->setValue(column);
  });
}

// Shows the font of the current field as the caption of the font tool.
void frmSModuli::TipoCart() {
  core::runProcedure(designerSection("TipoCart"), [&] {
    ui::Tool* font = tool(QStringLiteral("Tipo Carattere"));
    if (!font->enabled()) return;
    const db::RecordsetPtr rs = DatModuli->recordset();
    // The text for a field without a font of its own; it stays if FONTNAME is empty.
    QString text = core::DizionMsg(1340);
    const QString name = rowText(rs, QStringLiteral("FONTNAME")).trimmed();
    if (!name.isEmpty()) {
      text = name;
      // A field at 9 points reads as the font name followed by "Size 9", and then the words for
      // bold and underline if they are set. A size of 0 is left out.
      const double size = rowValue(rs, QStringLiteral("FONTSIZE")).toDouble();
      if (size > 0) text += QStringLiteral("  Size ") + QString::number(size);
      if (rowFlag(rs, QStringLiteral("FONTBOLD")))
        text += QStringLiteral("  ") + core::DizionMsg(1215);
      if (rowFlag(rs, QStringLiteral("FONTUNDERLINE")))
        text += QStringLiteral("  ") + core::DizionMsg(1216);
    }
    font->setCaption(text);
  });
}

// Brings the field panel, the bars and the drawing to the current row. It runs on a move by the
// user and after a redraw, and returns at once during walks by code.
void frmSModuli::GridModuli_RowColChange() {
  if (busy()) return;
  const db::RecordsetPtr rs = DatModuli->recordset();
  if (!shownRow(rs)) return;
  core::runProcedure(QStringLiteral("Sect. GridModuli_RowColChange()"), [&] {
    NomeCampo->clear();
    // The mark selected before goes back to the normal colour; -1 means there was none.
    if (selectedMark_ >= 0) drawing->fill(selectedMark_, markColor());
    selectedMark_ = rowInt(rs, QStringLiteral("CNT0"));
    drawing->fill(selectedMark_, selectedMarkColor());
    AggiornaHS();
    const QString campo = rowText(rs, QStringLiteral("CAMPO")).trimmed();
    if (!campo.isEmpty()) NomeCampo->setText(QStringLiteral("[") + campo + QStringLiteral("]"));
    const QString caption = rowText(rs, QStringLiteral("STRINGA1")).trimmed();
    const QString kind = rowText(rs, QStringLiteral("CNT3")).trimmed();
    const QString l = letter();
    // These three rules decide afresh for each field, so a box that was locked for the last field
    // may open again here.
    MaskEdBox1->setEnabled(linesEditable(caption, l));
    MaskEdBox11->setEnabled(kind == QLatin1String("I"));
    MaskEdBox7->setEnabled(widthEditable(kind, caption));
    Label6->hide();
    Text5->hide();
    tool(QStringLiteral("Selezione File"))->setEnabled(false);
    if (kind == QLatin1String("L")) {
      // A path typed for the last field is saved before Text5 is bound to another column;
      // otherwise it could end up in the wrong one. If the save fails, the binding is not
      // switched.
      if (!savePendingEdit(DatConf->recordset())) return;
      if (ui::FieldBinding* b = ui::FieldBinding::of(Text5)) b->setDataField(pictureColumn());
      Label6->show();
      Text5->show();
      tool(QStringLiteral("Selezione File"))->setEnabled(true);
    }
    Check4->hide();
    // Ten characters are enough to tell the two address fields, so captions with more text behind
    // them match as well.
    const QString head = caption.left(10);
    if (head == QLatin1String("Anagrafica") || head == QLatin1String("Destinazio")) {
      const QSignalBlocker quiet(Check4);
      Check4->show();
      // The two address fields have separate flags: "Anagrafica" uses PIVA and the other PIVA1.
      // Check4_Click makes the same distinction when it writes.
      Check4->setChecked(rowFlag(DatConf->recordset(), head == QLatin1String("Anagrafica")
                                                           ? QStringLiteral("PIVA")
                                                           : QStringLiteral("PIVA1")));
    }
    // Compressed print can be chosen only for a field that is printed.
    Check3->setEnabled(rowFlag(rs, QStringLiteral("CNT2")));
    Check5->hide();
    if (caption == QLatin1String("Sconto")) {
      const QSignalBlocker quiet(Check5);
      Check5->show();
      Check5->setChecked(rowFlag(DatConf->recordset(), QStringLiteral("SCONTO1")));
    }
    // The table of digits and letters belongs to this one field, and the free text below it to
    // kind "T".
    GridQL->setVisible(caption == QStringLiteral("Q.t\u00e0 in lettere"));
    Text4->setVisible(kind == QLatin1String("T"));
    TipoCart();
  });
}

void frmSModuli::VScroll1_Change() {
  const db::RecordsetPtr rs = DatModuli->recordset();
  if (!shownRow(rs) || busy()) return;
  const int value = VScroll1->value();
  // The last line used is start plus lines minus 1: 3 lines from 60 end at 62, so a maximum of 61
  // brings the message. It is a notice only, and the position is still stored.
  if (rowInt(rs, QStringLiteral("RIGHE")) + value - 1 > VScroll1->maximum())
    ui::Dialogs::msgBox(core::DizionMsg(278), ui::vbInformation, QStringLiteral("Zumel"));
  // An unchanged line is not written again. If the write fails, the mark keeps its old place and
  // so agrees with the record.
  if (value != rowInt(rs, QStringLiteral("INIZIO_RIG")) &&
      core::AggRecAdo(1, rs, QStringLiteral("INIZIO_RIG"), value) != 0)
    return;
  Ridisegna();
}

void frmSModuli::HScroll1_Change() {
  const db::RecordsetPtr rs = DatModuli->recordset();
  if (!shownRow(rs) || busy()) return;
  const int value = HScroll1->value();
  // The notice appears only on a move to the right. A field that already runs past the edge can be
  // moved back left without it.
  if (rowInt(rs, QStringLiteral("COLONNE")) + value - 1 > HScroll1->maximum() &&
      value > rowInt(rs, QStringLiteral("INIZIO_COL")))
    ui::Dialogs::msgBox(core::DizionMsg(279), ui::vbInformation, QStringLiteral("Zumel"));
  if (value != rowInt(rs, QStringLiteral("INIZIO_COL")) &&
      core::AggRecAdo(1, rs, QStringLiteral("INIZIO_COL"), value) != 0)
    return;
  Ridisegna();
}

// Gives all item fields in the group the same number of lines and the same first line, since they
// form the columns of one area. The values come from the box just left and the current row.
void frmSModuli::MaskEdBox1_LostFocus() {
  const db::RecordsetPtr rs = DatModuli->recordset();
  if (!shownRow(rs)) return;
  const QString caption = rowText(rs, QStringLiteral("STRINGA1")).trimmed();
  if (!linesEditable(caption, letter())) return;
  // Locked while the rows are walked, as the bound box would otherwise follow them and could be
  // edited in between.
  MaskEdBox1->setEnabled(false);
  const int lines = core::leadingNumber(MaskEdBox1->Text());
  const int first = rowInt(rs, QStringLiteral("INIZIO_RIG"));
  setBusy(true);
  try {
    // The typed value is saved first; if that fails, no other row is touched.
    if (savePendingEdit(rs)) {
      const QVariant here = rs->Bookmark();
      rs->MoveFirst();
      while (!rs->eof() && rowText(rs, QStringLiteral("CNT3")).trimmed() != QLatin1String("I"))
        rs->MoveNext();
      // Handles one unbroken run of kind "I" and stops at the first row of another kind, so the
      // rows of the group have to stand together in the field order.
      while (!rs->eof() && rowText(rs, QStringLiteral("CNT3")).trimmed() == QLatin1String("I")) {
        // The article note keeps its own lines and position.
        if (rowText(rs, QStringLiteral("CAMPO")).trimmed() != QLatin1String("NOTEART")) {
          // Saves what is pending on the row before changing it, and saves the change before
          // moving on. A failure in either ends the walk.
          if (!savePendingEdit(rs)) break;
          rs->field(QStringLiteral("RIGHE")).setValue(lines);
          rs->field(QStringLiteral("INIZIO_RIG")).setValue(first);
          if (!savePendingEdit(rs)) break;
        }
        rs->MoveNext();
      }
      // Returns to the row the user was on, which the walk has left.
      rs->setBookmark(here);
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  setBusy(false);
  MaskEdBox1->setEnabled(true);
  // Disegna ends on the first field, so the position is taken once more and restored after the
  // redraw.
  const QVariant here = shownRow(rs) ? rs->Bookmark() : QVariant();
  Disegna();
  if (here.isValid()) DatModuli->attempt([&] { rs->setBookmark(here); });
}

void frmSModuli::MaskEdBox11_Change() {
  // The box is disabled for fields of a kind other than "I", and their value is not checked.
  if (!shownRow(DatModuli->recordset()) || !MaskEdBox11->isEnabled()) return;
  if (core::checkRange(positionRule(), MaskEdBox11->Text()).outOfRange) {
    core::showOutOfRange(positionRule());
    // A position outside the range falls back to 1 after the message.
    setBoundValue(MaskEdBox11, 1);
  }
}

void frmSModuli::Check1_Click() {
  if (!hasFields() || letter().isEmpty()) return;
  const db::RecordsetPtr rs = DatModuli->recordset();
  // A field number without a mark gives null, and there is then nothing to show or hide.
  if (QWidget* m = drawing->mark(rowInt(rs, QStringLiteral("CNT0"))))
    m->setVisible(Check1->isChecked());
  // A mark that becomes visible may never have been placed, so it is positioned from the row now.
  if (Check1->isChecked()) Ridisegna();
  // Refreshes the panel, because Check3 depends on whether the field is printed.
  GridModuli_RowColChange();
}

// Switches compressed print for the field. A compressed field has no font of its own, so the font
// name is cleared; FontCommand does the reverse and clears the compressed flag.
void frmSModuli::Check3_Click() {
  core::runProcedure(QStringLiteral("Sect. Check3_Click()"), [&] {
    const db::RecordsetPtr rs = DatModuli->recordset();
    if (!shownRow(rs)) return;
    const int columns = rowInt(rs, QStringLiteral("COLONNE"));
    // Normal print has fewer columns, 107 for the envelope and 96 otherwise. A field at column 90
    // with 10 columns ends at 100 and no longer fits a sheet of 96, so its start is changed.
    if (!Check3->isChecked() &&
        HScroll1->value() + columns > (letter() == QLatin1String("B") ? 107 : 96)) {
      // Without the blocker the bar's handler would save and redraw in the middle of this change.
      const QSignalBlocker quiet(HScroll1);
      HScroll1->setValue(HScroll1->maximum() - columns);
      rs->field(QStringLiteral("INIZIO_COL")).setValue(HScroll1->value());
    }
    if (core::AggRecAdo(1, rs, QStringLiteral("FONTNAME"), QString()) == 0) {
      TipoCart();
      Ridisegna();
      // Comes last, since the range of the bar depends on the compressed flag.
      AggiornaHS();
    }
  });
}

void frmSModuli::Check4_Click() {
  core::runProcedure(QStringLiteral("Sect. Check4_Click()"), [&] {
    const db::RecordsetPtr conf = DatConf->recordset();
    // Other pending edits of the settings row are saved first. If that fails the flag is not
    // written.
    if (!shownRow(conf) || !savePendingEdit(conf)) return;
    // The caption of the selected field chooses the column, in line with what
    // GridModuli_RowColChange has shown in the box.
    const bool first = rowText(DatModuli->recordset(), QStringLiteral("STRINGA1"))
                           .trimmed()
                           .startsWith(QLatin1String("Anagrafica"));
    conf->field(first ? QStringLiteral("PIVA") : QStringLiteral("PIVA1"))
        .setValue(Check4->isChecked() ? -1 : 0);
    savePendingEdit(conf);
  });
}

void frmSModuli::Check5_Click() {
  core::runProcedure(QStringLiteral("Sect. Check5_Click()"), [&] {
    const db::RecordsetPtr conf = DatConf->recordset();
    if (!shownRow(conf) || !savePendingEdit(conf)) return;
    // Checked is stored as -1, the same form the other flags of the row use.
    conf->field(QStringLiteral("SCONTO1")).setValue(Check5->isChecked() ? -1 : 0);
    savePendingEdit(conf);
  });
}

// Lets the user choose the font of the current field, starting from the one stored, and writes all
// its parts in one save.
void frmSModuli::FontCommand() {
  const db::RecordsetPtr rs = DatModuli->recordset();
  if (!shownRow(rs)) return;
  QFont initial;
  // The starting size for a field that has none stored.
  initial.setPointSizeF(9);
  const QString name = rowText(rs, QStringLiteral("FONTNAME")).trimmed();
  if (!name.isEmpty()) initial.setFamily(name);
  const double size = rowValue(rs, QStringLiteral("FONTSIZE")).toDouble();
  if (size > 0) initial.setPointSizeF(size);
  initial.setBold(rowFlag(rs, QStringLiteral("FONTBOLD")));
  initial.setItalic(rowFlag(rs, QStringLiteral("FONTITALIC")));
  initial.setUnderline(rowFlag(rs, QStringLiteral("FONTUNDERLINE")));
  initial.setStrikeOut(rowFlag(rs, QStringLiteral("FONTSTRIKETHRU")));
  bool ok = false;
  const QFont chosen = fontChooser()(ok, initial, this);
  // A cancel clears the field's font: it prints in the module's default font.
  const QFont font = ok ? chosen : QFont();
  // Earlier edits are saved before the font columns are touched, so a failure here leaves the old
  // font in place.
  if (!savePendingEdit(rs)) return;
  // After a cancel the name is empty, the size 0 and the flags 0. TipoCart reads the empty name as
  // the default font.
  rs->field(QStringLiteral("FONTNAME")).setValue(ok ? font.family() : QString());
  rs->field(QStringLiteral("FONTSIZE")).setValue(ok ? font.pointSizeF() : 0.0);
  rs->field(QStringLiteral("FONTBOLD")).setValue(ok && font.bold() ? -1 : 0);
  rs->field(QStringLiteral("FONTITALIC")).setValue(ok && font.italic() ? -1 : 0);
  rs->field(QStringLiteral("FONTUNDERLINE")).setValue(ok && font.underline() ? -1 : 0);
  rs->field(QStringLiteral("FONTSTRIKETHRU")).setValue(ok && font.strikeOut() ? -1 : 0);
  // The chooser returns no colour, so the stored one is kept with a chosen font and reset to 0
  // after a cancel.
  rs->field(QStringLiteral("COLOR"))
      .setValue(ok ? rowValue(rs, QStringLiteral("COLOR")).toLongLong() : 0);
  // A font and compressed print exclude each other, so the flag is cleared whatever the user
  // chose.
  rs->field(QStringLiteral("COMPRESSO")).setValue(0);
  if (!savePendingEdit(rs)) return;
  TipoCart();
}

// ---- Closing -------------------------------------------------------------------------------

bool frmSModuli::saveAll() {
  // Saves the recordsets in this order and stops at the first failure; the ones after it are not
  // tried.
  for (db::DataControl* d : {DatConf, DatConf1, DatModuli, DatQL})
    if (!savePendingEdit(d->recordset())) return false;
  return true;
}

void frmSModuli::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  // The drawing's twips are those of the window.
  drawing->setGeometry(rect());
}

void frmSModuli::showEvent(QShowEvent* event) {
  core::DesignedWindow::showEvent(event);
  // The opener names the list column after the rows were read.
  if (DBCombo1->count() == 0) fillKinds();
}

void frmSModuli::closeEvent(QCloseEvent* event) {
  // The close event may come more than once; the typed value is committed and the rows are saved
  // the first time only.
  if (!closing_) {
    closing_ = true;
    // Stays set, since the window is going away: saving may move rows, and the field panel need
    // not follow any more.
    setBusy(true);
    // The value being typed reaches its record: the focus leaves the box, and the grid's
    // editor commits.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) {
      // Losing the focus runs the handlers of the box and closes the grid's editor. Their events
      // have to be processed before saveAll, or the last typed value would be missing from the
      // save.
      f->clearFocus();
      QCoreApplication::processEvents();
    }
    core::runProcedure(QStringLiteral("Sect. Form_QueryUnload()"), [&] { saveAll(); });
  }
  core::DesignedWindow::closeEvent(event);
}

void frmSModuli::unload() {
  // Without recordsets the row tests of the handlers fail, so a late signal finds no row to read
  // or write.
  for (db::DataControl* d : {DatConf, DatConf1, DatModuli, DatQL}) d->setRecordset(nullptr);
}

}  // namespace print
