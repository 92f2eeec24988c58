/*
 * Builds a generic code-table window with more controls than one table needs and hides the spare
 * ones. Boxes and check boxes are bound to DatXXX with empty field names, so that an opener can
 * name their fields later through bindField and show what its table uses. The constructor makes
 * the data control before the grid and the bindings that take it, and hides the spare controls
 * last. In the toolbar, closing the window is the one tool left enabled.
 */
#include "shell/frmAXXX.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/windows/forms.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace shell {

namespace ui = platform::ui;
namespace db = platform::db;

using ui::newLabel;

frmAXXX::frmAXXX(QWidget* parent) : core::DesignedWindow(parent) {
  setObjectName(QStringLiteral("frmAXXX"));
  resize(640, 480);
  auto* layout = new QVBoxLayout(this);

  ActiveBarPrc =
      addMainToolBar(layout, {{"Nuovo"}, {"Salva"}, {"Elimina"}, {"Annulla"}, {"Cerca"}, {"Esci"}});
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { ActiveBarPrc_ToolClick(tool); });
  // Adding, saving, deleting, undoing and searching rows come with the code-table area; until
  // then the window browses its table and these tools stay off.
  for (const char* tool : {"Nuovo", "Salva", "Elimina", "Annulla", "Cerca"})
    ActiveBarPrc->tool(core::kBand, QString::fromLatin1(tool))->setEnabled(false);

  DatXXX = new db::DataControl(this, QStringLiteral("DatXXX"));

  // The controls stand where the design puts them (twips), so that the openers' Left and
  // Width settings move and size them.
  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("Body"));
  layout->addWidget(body, 1);
  // Positions are in twips, 1440 to the inch, and Move turns them into pixels, so the numbers
  // below do not depend on the screen's resolution.
  auto place = [](QWidget* w, double left, double top, double width, double height) {
    ui::Move(w, left, top, width, height);
  };

  // Search boxes above the grid.
  MaskEdBox8 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox8"));
  MaskEdBox9 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox9"));
  place(MaskEdBox8, 1180, 60, 600, 315);
  place(MaskEdBox9, 1850, 60, 2400, 315);

  GridXXX = new ui::DataGrid(body, QStringLiteral("GridXXX"));
  GridXXX->Columns().Add(0).setDataField(QStringLiteral("CODICE"));
  GridXXX->Columns()[0].setCaption(QStringLiteral("Codice"));
  GridXXX->Columns().Add(1).setDataField(QStringLiteral("XXX"));
  GridXXX->Columns()[1].setCaption(QStringLiteral("Descrizione"));
  // The third column exists without a field or caption, so that an opener can fill it without
  // adding one.
  GridXXX->Columns().Add(2);
  GridXXX->setDataSource(DatXXX);
  place(GridXXX, 120, 420, 8600, 3000);

  Label1 = newLabel(body, QStringLiteral("Label1"), QStringLiteral("Codice"));
  Label2 = newLabel(body, QStringLiteral("Label2"), QStringLiteral("Descrizione"));
  Label3 = newLabel(body, QStringLiteral("Label3"), QStringLiteral("Sigla"));
  Label4 = newLabel(body, QStringLiteral("Label4"), QStringLiteral("Euro"));
  Label5 = newLabel(body, QStringLiteral("Label5"), QStringLiteral("Fornitore"));
  Label6 = newLabel(body, QStringLiteral("Label6"), QStringLiteral("Decimali"));
  Label8 = newLabel(body, QStringLiteral("Label8"), QStringLiteral("Cambio"));
  MaskEdBox1 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox1"));
  MaskEdBox2 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox2"));
  MaskEdBox3 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox3"));
  MaskEdBox4 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox4"));
  MaskEdBox5 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox5"));
  MaskEdBox6 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox6"));
  MaskEdBox7 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox7"));
  Command1 = new QPushButton(QStringLiteral("..."), body);
  Command1->setObjectName(QStringLiteral("Command1"));
  place(Label1, 120, 3540, 1100, 255);
  place(MaskEdBox1, 1300, 3510, 900, 315);
  place(Label3, 2400, 3540, 800, 255);
  place(MaskEdBox3, 3300, 3510, 900, 315);
  place(Label2, 120, 3930, 1100, 255);
  place(MaskEdBox2, 1300, 3900, 4500, 315);
  place(Label4, 120, 4320, 1100, 255);
  place(MaskEdBox4, 1300, 4290, 1400, 315);
  place(Label8, 2900, 4320, 1000, 255);
  place(MaskEdBox5, 4000, 4290, 1400, 315);
  place(Label6, 120, 4710, 1100, 255);
  place(MaskEdBox6, 1300, 4680, 600, 315);
  place(Label5, 2900, 4710, 1000, 255);
  place(MaskEdBox7, 4000, 4680, 1400, 315);
  place(Command1, 5500, 4680, 400, 315);

  for (int i = 0; i < int(Check.size()); ++i) {
    const QString name = QStringLiteral("Check%1").arg(i + 1);
    QCheckBox* c = ui::newCheckBox(body, name, name);
    // Three check boxes a row: Check5 has i = 4, so it stands in the second row and second column,
    // at left 120 + 1450 = 1570 and top 5100 + 330 = 5430.
    place(c, 120 + 1450.0 * (i % 3), 5100 + 330.0 * (i / 3), 1400, 285);
    Check[size_t(i)] = c;
  }

  Frame1 = new QGroupBox(body);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  place(Frame1, 120, 5800, 6000, 1100);
  // Frame1 is the parent of the labels and boxes made here, so their positions count from the
  // frame's corner. Hiding the frame hides them too, which is why the hiding at the end does not
  // name them.
  Label7 = newLabel(Frame1, QStringLiteral("Label7"), QStringLiteral("Contropartite Anagr."));
  Label9 =
      newLabel(Frame1, QStringLiteral("Label9"), QStringLiteral("Acquisto e Vendita di Articoli"));
  MaskEdBox46 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox46"));
  MaskEdBox10 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox10"));
  MaskEdBox11 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox11"));
  place(Label7, 120, 300, 2600, 255);
  place(MaskEdBox46, 2800, 270, 1000, 315);
  place(Label9, 120, 690, 2600, 255);
  place(MaskEdBox10, 2800, 660, 1000, 315);
  place(MaskEdBox11, 3900, 660, 1000, 315);
  // Controls placed by hand give the layout no size, so the minimum is set here: 8840 is the
  // grid's right edge (120 + 8600) plus 120, and 7000 leaves 100 under Frame1 (5800 + 1100).
  body->setMinimumSize(ui::TwipsToPixelsX(8840, body), ui::TwipsToPixelsY(7000, body));

  // Every box and check box shows a field of the current row once the opener names it; the
  // code and the description are bound as built.
  const QList<QWidget*> bound{MaskEdBox1, MaskEdBox2, MaskEdBox3,  MaskEdBox4,  MaskEdBox5,
                              MaskEdBox6, MaskEdBox7, MaskEdBox46, MaskEdBox10, MaskEdBox11};
  // The binding has to exist before bindField can reach it, so it is made here with an empty
  // field. The search boxes MaskEdBox8 and MaskEdBox9 are left out: they show no field of the row.
  for (QWidget* w : bound) ui::FieldBinding::bind(w, DatXXX, QString());
  for (QCheckBox* c : Check) {
    ui::FieldBinding::bind(c, DatXXX, QString());
    ui::TrackChanges(c);
  }
  bindField(MaskEdBox1, QStringLiteral("CODICE"));
  bindField(MaskEdBox2, QStringLiteral("XXX"));

  for (QWidget* w : std::initializer_list<QWidget*>{
           MaskEdBox3, MaskEdBox4, MaskEdBox5, MaskEdBox6, MaskEdBox7, MaskEdBox8, MaskEdBox9,
           Label3, Label4, Label5, Label6, Label8, Frame1, Command1})
    w->hide();
  for (QCheckBox* c : Check) c->hide();
}

frmAXXX::~frmAXXX() = default;

void frmAXXX::bindField(QWidget* control, const QString& field) {
  ui::SetDataField(control, field);
  // A control without a binding just keeps the name set above; one that has a binding is moved to
  // the new field.
  if (ui::FieldBinding* b = ui::FieldBinding::of(control)) b->setDataField(field);
}

void frmAXXX::ActiveBarPrc_ToolClick(const QString& tool) {
  // Other names fall through without effect, so a tool that gets enabled needs its own branch
  // here.
  if (tool == QLatin1String("Esci")) ui::CloseWindow(this);
}

// The name is the key by which the window is asked for, so this has to run before the first such
// request.
void registerCodeTableWindow() { core::registerWindow<frmAXXX>(QStringLiteral("frmAXXX")); }

}  // namespace shell
