#include "shell/frmConf.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/session/configflags.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/data/locks.h"
#include "core/values/numbers.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "shell/openers.h"

namespace shell {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

const QString kBand = QStringLiteral("Principale");

frmConf::ColorChooser& colorChooser() {
  static frmConf::ColorChooser chooser = [](const QColor& initial) -> std::optional<QColor> {
    QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
    // Only the basic part of the dialog: no custom colours.
    const QColor c = QColorDialog::getColor(initial, main, QString(),
                                            QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return std::nullopt;
    return c;
  };
  return chooser;
}

frmConf::FileChooser& logoChooser() {
  static frmConf::FileChooser chooser = [](const QString& title,
                                           const QString& folder) -> std::optional<QString> {
    QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
    const QString file = QFileDialog::getOpenFileName(
        main, title, platform::fs::nativePath(folder),
        QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.gif *.png *.ico);;All files (*)"));
    if (file.isEmpty()) return std::nullopt;
    return platform::fs::designedPath(file);
  };
  return chooser;
}

ui::MaskEdBox* numberBox(QWidget* parent, const QString& name, int length,
                         const QString& toolTip = QString()) {
  auto* box = new ui::MaskEdBox(parent, name);
  if (length > 0) box->setMaxLength(length);
  box->setToolTip(toolTip);
  return box;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

void frmConf::setColorChooser(ColorChooser chooser) {
  colorChooser() = chooser ? std::move(chooser) : ColorChooser();
}
void frmConf::setLogoChooser(FileChooser chooser) {
  logoChooser() = chooser ? std::move(chooser) : FileChooser();
}
std::optional<QColor> frmConf::chooseColor(const QColor& initial) {
  if (!colorChooser()) return std::nullopt;
  const std::optional<QColor> c = colorChooser()(initial);
  if (!c || !c->isValid()) return std::nullopt;
  return c;
}

frmConf::frmConf(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmConf"));
  setWindowTitle(QStringLiteral("Configurazione"));

  auto* outer = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, outer, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Other"), {.caption = QStringLiteral("Other")});
  band->addTool(QStringLiteral("ToDoList"), {.caption = QStringLiteral("To Do List ...")});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Print")});
  band->addTool(QStringLiteral("Info Tecniche"), {.caption = QStringLiteral("Info")});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Exit")});

  DatAz = new db::DataControl(this, QStringLiteral("DatAz"));
  DatMail = new db::DataControl(this, QStringLiteral("DatMail"));
  DatConf = new db::DataControl(this, QStringLiteral("DatConf"));
  DatAnni = new db::DataControl(this, QStringLiteral("DatAnni"));
  DatTck = new db::DataControl(this, QStringLiteral("DatTck"));

  SSTab1 = new ui::SSTab(this);
  outer->addWidget(SSTab1, 1);
  auto* general = new QWidget;
  general->setObjectName(QStringLiteral("Generale"));
  SSTab1->addTab(general, QStringLiteral("Generale"));
  // The head-office/branch and ticket page is its own part of the window; until it is
  // there its tab stays, empty and disabled.
  auto* agency = new QWidget;
  agency->setObjectName(QStringLiteral("Agenzia"));
  SSTab1->addTab(agency, QStringLiteral(" Agenzia, Tickets"));
  buildAgencyPage(agency);

  auto* grid = new QGridLayout(general);
  int row = 0;
  Check9 = checkBox(this, QStringLiteral("Check9"), QStringLiteral("No Messaggi Ripetitivi"));
  Check9->setToolTip(QStringLiteral("Se attivo inibisce tutti i messaggi ripetitivi"));
  Check2 = checkBox(this, QStringLiteral("Check2"), QStringLiteral("Contratti"));
  Check1 = checkBox(this, QStringLiteral("Check1"), QStringLiteral("Area Commerciale ..."));
  Check4 = checkBox(this, QStringLiteral("Check4"), QStringLiteral("Logo"));
  Check7 = checkBox(this, QStringLiteral("Check7"),
                    QStringLiteral("Forza Gestione Ricarico per Commesse"));
  Check6 = checkBox(this, QStringLiteral("Check6"), QStringLiteral("Ricerca <Tab>"));
  Check5 = checkBox(this, QStringLiteral("Check5"),
                    QStringLiteral("Ricerca <Tab> (Rilevamento Tempi)"));
  for (QCheckBox* box : {Check9, Check2, Check1, Check4, Check7, Check6, Check5})
    grid->addWidget(box, row++, 0, 1, 2);

  MaskEdBox2 = numberBox(
      this, QStringLiteral("MaskEdBox2"), 1,
      QStringLiteral("Numero decimali (2-6) dei campi con Importo, presenti nei vari documenti"));
  MaskEdBox4 = numberBox(
      this, QStringLiteral("MaskEdBox4"), 1,
      QStringLiteral("Numero decimali (1-4) dei campi con Quantità, presenti nei vari documenti"));
  MaskEdBox3 = numberBox(this, QStringLiteral("MaskEdBox3"), 2,
                         QStringLiteral("[ 1 = Codice  2 = Descriz.  3 = 2°Codice  4 = "
                                        "Codice+Variante  5 = Cod. Altern.Cli.  6 = Cod.Altern. ]"));
  MaskEdBox8 = numberBox(
      this, QStringLiteral("MaskEdBox8"), 1,
      QStringLiteral("[ 1 = Codice  2 = Descrizione  3 = 2°Codice  4 = Quantità ]"));
  MaskEdBox1 = numberBox(this, QStringLiteral("MaskEdBox1"), 3);
  Label10 = label(this, QStringLiteral("Label10"), QStringLiteral("Ritardo"));
  Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("(sec.)"));
  const struct {
    const char* caption;
    ui::MaskEdBox* box;
  } numbers[] = {{"Num. Decimali", MaskEdBox2},
                 {"Num. Decimali Q.tà", MaskEdBox4},
                 {"Ricerca per ...", MaskEdBox3},
                 {"Posiziona Cursore", MaskEdBox8}};
  int n = 20;
  for (const auto& nb : numbers) {
    grid->addWidget(label(this, QStringLiteral("Label%1").arg(n++), QString::fromUtf8(nb.caption)),
                    row, 0);
    grid->addWidget(nb.box, row++, 1);
  }
  grid->addWidget(Label10, row, 0);
  grid->addWidget(MaskEdBox1, row, 1);
  grid->addWidget(Label1, row++, 2);

  // Boxes of functions this configuration does not store: shown, checked, not kept.
  MaskEdBox16 = numberBox(this, QStringLiteral("MaskEdBox16"), 0,
                          QStringLiteral("(per soli preventivi, commesse)"));
  MaskEdBox16->setMask(QStringLiteral(">&&&&&&&&&&"));
  MaskEdBox17 = numberBox(this, QStringLiteral("MaskEdBox17"), 0);
  MaskEdBox17->setFormat(QStringLiteral("#,###.#0"));
  MaskEdBox18 = numberBox(this, QStringLiteral("MaskEdBox18"), 1);
  MaskEdBox180 = numberBox(this, QStringLiteral("MaskEdBox180"), 1);
  MaskEdBox36 = numberBox(this, QStringLiteral("MaskEdBox36"), 0);
  const struct {
    const char* caption;
    ui::MaskEdBox* box;
  } unstored[] = {{"Num. Integrativo", MaskEdBox16},
                  {"(E-Mail) Allarmi di produzione", MaskEdBox36},
                  {"Costo Fisso (NC)", MaskEdBox17},
                  {"Tecnologia 4.0", MaskEdBox18},
                  {"Utilità (BOMs, ...)", MaskEdBox180}};
  for (const auto& nb : unstored) {
    grid->addWidget(label(this, QStringLiteral("Label%1").arg(n++), QString::fromUtf8(nb.caption)),
                    row, 0);
    grid->addWidget(nb.box, row++, 1);
  }

  Command4 = new QPushButton(QStringLiteral("Sfondo"), this);
  Command4->setObjectName(QStringLiteral("Command4"));
  Command5 = new QPushButton(this);
  Command5->setObjectName(QStringLiteral("Command5"));
  Command5->setToolTip(QStringLiteral("Selezione del file"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command4);
  buttons->addWidget(Command5);
  buttons->addStretch(1);
  grid->addLayout(buttons, row++, 0, 1, 3);

  Frame1 = new QGroupBox(QStringLiteral(" Azienda e Esercizio "), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* frame = new QGridLayout(Frame1);
  DBCombo3 = new QComboBox(Frame1);
  DBCombo3->setObjectName(QStringLiteral("DBCombo3"));
  Text2 = new QLineEdit(Frame1);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setReadOnly(true);
  Text2->setToolTip(QStringLiteral("(Doppio-click per eliminare esercizi vecchi)"));
  VScroll1 = new QScrollBar(Qt::Vertical, Frame1);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  MaskEdBox104 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox104"));
  MaskEdBox104->setMask(QStringLiteral("##-##-##"));
  frame->addWidget(DBCombo3, 0, 0, 1, 4);
  frame->addWidget(label(Frame1, QStringLiteral("Label40"), QStringLiteral("ESERCIZIO")), 1, 0);
  frame->addWidget(Text2, 1, 1);
  frame->addWidget(VScroll1, 1, 2);
  frame->addWidget(label(Frame1, QStringLiteral("Label41"), QStringLiteral("DATA")), 2, 0);
  frame->addWidget(MaskEdBox104, 2, 1);
  grid->addWidget(Frame1, 0, 3, row, 1);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  grid->addWidget(Image1, row, 3);
  grid->setRowStretch(row + 1, 1);

  // Bindings of the configuration row (Check2 and Check1 are bound by the opener).
  ui::FieldBinding::bind(Check9, DatConf, QStringLiteral("MESSAGGI"));
  ui::FieldBinding::bind(Check4, DatConf, QStringLiteral("BACKLOGO"));
  ui::FieldBinding::bind(Check6, DatConf, QStringLiteral("RICTAB"));
  ui::FieldBinding::bind(MaskEdBox1, DatConf, QStringLiteral("RITARDO"));
  ui::FieldBinding::bind(MaskEdBox2, DatConf, QStringLiteral("NUMDECD"));
  ui::FieldBinding::bind(MaskEdBox4, DatConf, QStringLiteral("NUMDECQ"));
  ui::FieldBinding::bind(MaskEdBox3, DatConf, QStringLiteral("FINDA"));
  ui::FieldBinding::bind(MaskEdBox8, DatConf, QStringLiteral("PRDFCOD"));
  ui::FieldBinding::bind(Text2, DatAnni, QStringLiteral("ANNO"));

  for (QWidget* box : {static_cast<QWidget*>(MaskEdBox2), static_cast<QWidget*>(MaskEdBox4),
                       static_cast<QWidget*>(MaskEdBox3), static_cast<QWidget*>(MaskEdBox8),
                       static_cast<QWidget*>(MaskEdBox17), static_cast<QWidget*>(MaskEdBox18),
                       static_cast<QWidget*>(MaskEdBox180), static_cast<QWidget*>(MaskEdBox104)})
    box->installEventFilter(this);

  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this, &frmConf::ActiveBarPrc_ToolClick);
  connect(Check9, &QCheckBox::clicked, this, &frmConf::Check9_Click);
  connect(Check7, &QCheckBox::clicked, this, &frmConf::Check7_Click);
  connect(Check6, &QCheckBox::clicked, this, &frmConf::Check6_Click);
  connect(Command4, &QPushButton::clicked, this, &frmConf::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &frmConf::Command5_Click);
  // A company picked from the list (not one typed): the list-part click of the design.
  connect(DBCombo3, &QComboBox::activated, this, [this] { DBCombo3_Click(2); });
  connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
  connect(DatAz, &db::DataControl::recordsetChanged, this, &frmConf::fillCompanies);

  Form_Load();
}

frmConf::~frmConf() = default;

void frmConf::Form_Load() {
  try {
    core::DizionForm(2, QStringLiteral("frmConf"), this, QString());
    core::ActBarIco(ActiveBarPrc, kBand,
                    {QStringLiteral("Other,Data"), QStringLiteral("ToDoList,File"),
                     QStringLiteral("Stampa,Print"), QStringLiteral("Info Tecniche,Default"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(Command5, QString(), {QStringLiteral(",Edit")}, 5);
    core::ActBarIco(Command4, QString(), {QStringLiteral(",Legend")}, 5);
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

void frmConf::setButtonColor(const QColor& color) {
  color_ = color;
  QPalette p = Command4->palette();
  p.setColor(QPalette::Button, color);
  Command4->setPalette(p);
  Command4->setAutoFillBackground(true);
}

// ---- Number boxes ---------------------------------------------------------------------------

bool frmConf::isBlank(const ui::MaskEdBox* box) { return box->Text().trimmed().isEmpty(); }

int frmConf::boxValue(const ui::MaskEdBox* box) {
  // Val(): the leading digits, 0 for none.
  const QString t = box->Text().trimmed();
  int end = 0;
  if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+'))) ++end;
  while (end < t.size() && t[end].isDigit()) ++end;
  return t.left(end).toInt();
}

void frmConf::setBoxValue(ui::MaskEdBox* box, int value) {
  const QString text = QString::number(value);
  if (box->Text() != text) box->setText(text);
  // A bound box hands the corrected value to its field, as the user's typing would.
  if (ui::FieldBinding* b = ui::FieldBinding::of(box)) {
    const db::Recordset::Ptr rs = DatConf->recordset();
    if (rs && rs->isOpen() && !rs->eof() && !rs->bof() && !b->DataField().isEmpty()) {
      db::Field f = rs->field(b->DataField());
      if (f.Value().isNull() || f.Value().toInt() != value) f = value;
    }
  }
}

void frmConf::outOfRange(const QString& range) {
  ui::Dialogs::msgBox(core::DizionMsg(276) + range, ui::vbInformation, QStringLiteral("Zumel"));
}

void frmConf::MaskEdBox2_Validate() {
  int v = boxValue(MaskEdBox2);
  if (isBlank(MaskEdBox2) || v < 2) {
    v = 2;
  } else if (v > 6) {
    outOfRange(QStringLiteral(" (2-6)!"));
    v = 2;
  }
  setBoxValue(MaskEdBox2, v);
  session().NumDecD = v;
}

void frmConf::MaskEdBox4_Validate() {
  int v = boxValue(MaskEdBox4);
  if (isBlank(MaskEdBox4)) {
    v = 2;
  } else if (v < 1 || v > 4) {
    outOfRange(QStringLiteral(" (1-4)!"));
    v = 2;
  }
  setBoxValue(MaskEdBox4, v);
  session().NumDecQ = v;
}

void frmConf::MaskEdBox3_Validate() {
  int v = boxValue(MaskEdBox3);
  // 61 and 62 are further search modes of the article lists, outside the range the
  // message names.
  if (isBlank(MaskEdBox3)) {
    v = 2;
  } else if (v < 1 || (v > 6 && v != 61 && v != 62)) {
    outOfRange(QStringLiteral(" (1-6)!"));
    v = 2;
  }
  setBoxValue(MaskEdBox3, v);
  session().FindA = v;
}

void frmConf::MaskEdBox8_Validate() {
  int v = boxValue(MaskEdBox8);
  if (isBlank(MaskEdBox8) || v < 1) {
    v = 1;
  } else if (v > 4) {
    outOfRange(QStringLiteral(" (1-4)!"));
    v = 1;
  }
  setBoxValue(MaskEdBox8, v);
  session().PrdfCod = v;
}

void frmConf::MaskEdBox17_Validate() {
  try {
    core::VerifCampoNum(MaskEdBox17, QString());
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

void frmConf::MaskEdBox18_Validate() {
  if (boxValue(MaskEdBox18) > 2) {
    outOfRange(QStringLiteral(" (0-2)!"));
    setBoxValue(MaskEdBox18, 0);
  }
}

void frmConf::MaskEdBox180_Validate() {
  if (boxValue(MaskEdBox180) > 2) {
    outOfRange(QStringLiteral(" (0-2)!"));
    setBoxValue(MaskEdBox180, 0);
  }
}

// ---- Check boxes, colour and logo -------------------------------------------------------

void frmConf::Check9_Click() { session().NoMessaggi = Check9->isChecked(); }
void frmConf::Check7_Click() { session().FrzRic = Check7->isChecked(); }
void frmConf::Check6_Click() { session().RicTab = Check6->isChecked(); }

void frmConf::Command4_Click() {
  try {
    if (!colorChooser()) return;
    const std::optional<QColor> c = colorChooser()(color_);
    if (!c || !c->isValid()) return;
    setButtonColor(*c);
    if (auto* main = qobject_cast<QMainWindow*>(core::formAperti().find(QStringLiteral("Zero")))) {
      core::ToolBandsMainWindowView view(
          main, main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc")));
      view.setBackColor(*c);
    }
    core::AggRecAdo(1, DatConf->recordset(), QStringLiteral("BACKCOLOR"),
                    core::oleColorValue(*c));
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

void frmConf::Command5_Click() {
  try {
    if (!logoChooser()) return;
    const std::optional<QString> path =
        logoChooser()(QStringLiteral("Zumel: File Logo .Bmp"), session().PathImmagini);
    if (!path || path->isEmpty()) return;  // cancelled: the stored logo stays
    core::AggRecAdo(1, DatConf->recordset(), QStringLiteral("PATHLOGO"), *path);
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

void frmConf::DatConf_Error(int number, const QString& description) {
  if (number == 383) return;
  ui::Dialogs::msgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") +
                          description,
                      ui::vbOKOnly, QStringLiteral(" "));
}

// ---- Toolbar and closing ------------------------------------------------------------------

void frmConf::ActiveBarPrc_ToolClick(const QString& band, const QString& tool) {
  Q_UNUSED(band);
  try {
    if (tool == QLatin1String("Other"))
      ApriAltro();
    else if (tool == QLatin1String("ToDoList"))
      ApriToDoList();
    else if (tool == QLatin1String("Info Tecniche"))
      InfoTecniche();
    else if (tool == QLatin1String("Stampa"))
      stampa();
    else if (tool == QLatin1String("Uscita"))
      uscita();
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

void frmConf::stampa() {
  if (ui::Dialogs::msgBox(core::DizionMsg(118), ui::vbYesNo + ui::vbQuestion,
                          QStringLiteral("Zumel")) != ui::vbYes)
    return;
  const QPixmap image = grab();
  QPrinter& printer = programPrinter();
  QPainter painter;
  if (!painter.begin(&printer)) return;
  const QRect page = painter.viewport();
  QSize size = image.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(page.topLeft(), size), image);
  painter.end();
}

void frmConf::uscita() {
  ui::restorePointer();
  ui::CloseWindow(this);
}

void frmConf::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QDialog::closeEvent(event);
}

void frmConf::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  try {
    // The pending edit of the configuration row is saved; no lock is taken for it.
    const db::Recordset::Ptr rs = DatConf->recordset();
    if (rs && rs->isOpen()) {
      int lockFlag = 0;
      core::BlockDBAdo(1, rs, QString(), lockFlag);
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  ui::restorePointer();
  if (QWidget* main = core::formAperti().find(QStringLiteral("Zero")))
    if (auto* bar = main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc")))
      if (ui::Tool* t = bar->tool(QStringLiteral("Impostazioni"), QStringLiteral("Configura")))
        t->setEnabled(true);
}

bool frmConf::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // A focus change inside the program; a box shown over the window does not count.
    const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
    if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason) {
      if (watched == MaskEdBox2) MaskEdBox2_Validate();
      else if (watched == MaskEdBox4) MaskEdBox4_Validate();
      else if (watched == MaskEdBox3) MaskEdBox3_Validate();
      else if (watched == MaskEdBox8) MaskEdBox8_Validate();
      else if (watched == MaskEdBox17) MaskEdBox17_Validate();
      else if (watched == MaskEdBox18) MaskEdBox18_Validate();
      else if (watched == MaskEdBox180) MaskEdBox180_Validate();
      else if (watched == MaskEdBox104) MaskEdBox104_Validate();
      else if (watched == MaskEdBox20) {
        MaskEdBox20_Validate();
        MaskEdBox20_LostFocus();
      }
    }
  } else if (event->type() == QEvent::FocusIn && watched == MaskEdBox104) {
    // After the box has placed its cursor itself.
    QTimer::singleShot(0, this, [this] { MaskEdBox104_GotFocus(); });
  } else if (event->type() == QEvent::MouseButtonRelease && watched == GridMail->viewport()) {
    const auto* me = static_cast<QMouseEvent*>(event);
    GridMail_MouseUp(ui::MouseButton(me), ui::MouseShift(me));
  }
  return QDialog::eventFilter(watched, event);
}

bool frmConf::event(QEvent* event) {
  // A box shown over the window (a message, an input or a colour or file chooser) hands the
  // activation back when it closes: that is no new activation. Counting it would position the
  // window again after every box, and the box of a missing working year would come back each
  // time it is closed.
  static const char* const kOverBox = "zumelActivationOverBox";
  if (event->type() == QEvent::WindowDeactivate) {
    const QWidget* now = QApplication::activeWindow();
    setProperty(kOverBox, qobject_cast<const QMessageBox*>(now) ||
                              qobject_cast<const QInputDialog*>(now) ||
                              qobject_cast<const QColorDialog*>(now) ||
                              qobject_cast<const QFileDialog*>(now));
  }
  const bool r = QDialog::event(event);
  if (event->type() == QEvent::WindowActivate) {
    const bool fromBox = property(kOverBox).toBool();
    setProperty(kOverBox, false);
    if (!fromBox && !switching_) Form_Activate();
  }
  return r;
}

// ---- Registration -------------------------------------------------------------------------

void registerConfigWindow() {
  core::registerForm(QStringLiteral("frmConf"),
                     [](QWidget* parent) -> QDialog* { return new frmConf(parent); });
}

}  // namespace shell
