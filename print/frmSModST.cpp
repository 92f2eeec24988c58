/*
 * Runs the print dialog, whose controls mirror the current printer and the settings row held by
 * DatConf. Showing or activating the window runs Form_Activate, and a newly chosen printer or
 * module number leads back to it, so one method sets the state of the tools. The outcome leaves
 * through the window's Tag: preview() appends to it, a direct print hides the window with the Tag
 * unchanged, and unload() empties it. The flag filling_ and the mark "X" in the Tag of Combo2 keep
 * changes made by code from being handled as choices of the user.
 */
#include "print/frmSModST.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "print/elabprvw.h"
#include "print/pdfdriver.h"
#include "print/printers.h"

namespace print {

namespace db = platform::db;
namespace pp = platform::print;
namespace ui = platform::ui;

namespace {

// isWriterName compares this as a prefix, while preview() looks for it as a whole entry of Combo2.
const QString kPdfWriter = QString::fromLatin1(pp::kPdfDriverName);

// The tools of ActiveBar21 in their order (a separator before "Salto Pag.").
struct PrintDialogTool {
  // The key of the tool in its band and, except for "NumCopie", its caption as well. The separator
  // has none.
  const char* name;
  const char* toolTip;
  ui::ToolType type;
};
// The names are lookup keys for tool() and ActiveBar21_ToolClick. An entry renamed here has to be
// renamed there and in the picture list of the constructor.
constexpr PrintDialogTool kPrintDialogTools[] = {
    {"E-mail", "E-mail", ui::ToolType::Check},
    {"Anteprima", "Anteprima o E-mail (F7)", ui::ToolType::Button},
    {"Stampa", "Stampa (F8)", ui::ToolType::Button},
    {"N\u00b0 Copie", "N\u00b0 Copie", ui::ToolType::Label},
    {"NumCopie", "N\u00b0 Copie", ui::ToolType::Edit},
    {nullptr, nullptr, ui::ToolType::Separator},
    {"Salto Pag.", "Salto Pagina Manuale", ui::ToolType::Check},
    {"Propriet\u00e0", "Propriet\u00e0 Periferica", ui::ToolType::Button},
    {"Uscita", "Uscita (Esc)", ui::ToolType::Button},
};

// The languages of the descriptions before the dictionary's list replaces them.
constexpr const char* kLanguages[] = {"Default", "Inglese", "Francese", "Tedesco", "Spagnolo"};

// A prefix test, so a device name that carries more text after the driver's name still counts as
// the PDF writer.
bool isWriterName(const QString& name) { return name.startsWith(kPdfWriter); }

// Any non-zero number is true, so the -1 written for a checked tool reads back as set. Null, a
// closed recordset and a recordset without a current row give false.
bool flagOf(const db::RecordsetPtr& rs, const char* column) {
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return false;
  const QVariant v = rs->field(QLatin1String(column)).Value();
  return !v.isNull() && v.toInt() != 0;
}

bool atRow(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

// A page outline, upright or lying, for the orientation picture.
QPixmap orientationPicture(int orientation) {
  QPixmap p(40, 40);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(Qt::white);
  // The sheet is 32 by 22 pixels lying and 22 by 32 standing, inside the picture of 40 by 40. Any
  // orientation but landscape is drawn upright.
  painter.drawRect(orientation == pp::Printer::vbPRORLandscape ? QRect(4, 10, 32, 22)
                                                              : QRect(9, 4, 22, 32));
  return p;
}

}  // namespace

frmSModST::frmSModST(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSModST"), QStringLiteral("Stampa")) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  buildToolbar();

  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("Body"));
  layout->addWidget(body, 1);
  auto* grid = new QGridLayout(body);

  // A data carrier rather than an input: the box stays hidden and outside the layout, and letter()
  // reads the module letter back from it.
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Text1->hide();
  Combo3 = ui::newControl<QComboBox>(body, QStringLiteral("Combo3"));
  DBCombo1 = ui::newControl<QComboBox>(body, QStringLiteral("DBCombo1"));
  Combo2 = ui::newControl<QComboBox>(body, QStringLiteral("Combo2"));
  Combo1 = ui::newControl<QComboBox>(body, QStringLiteral("Combo1"));
  Combo4 = ui::newControl<QComboBox>(body, QStringLiteral("Combo4"));
  Label4 = ui::newLabel(body, QStringLiteral("Label4"), QString());
  VScroll1 = ui::newControl<QScrollBar>(body, QStringLiteral("VScroll1"));
  VScroll1->setOrientation(Qt::Vertical);
  VScroll1->setRange(0, 0);
  Text4 = ui::newControl<QLineEdit>(body, QStringLiteral("Text4"));
  Text4->setReadOnly(true);
  Text3 = ui::newControl<QLineEdit>(body, QStringLiteral("Text3"));
  Text3->setReadOnly(true);
  Frame1 = ui::newControl<QGroupBox>(body, QStringLiteral("Frame1"));
  auto* frame = new QGridLayout(Frame1);
  Option1 = new QRadioButton(QStringLiteral("Verticale"), Frame1);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(QStringLiteral("Orizzontale"), Frame1);
  Option2->setObjectName(QStringLiteral("Option2"));
  Image1 = ui::newLabel(Frame1, QStringLiteral("Image1"), QString());
  frame->addWidget(Option1, 0, 0);
  frame->addWidget(Option2, 1, 0);
  frame->addWidget(Image1, 0, 1, 2, 1);
  // The address list and the subject bar work in e-mail mode only; ElabEMail switches them on and
  // off.
  Combo4->setEnabled(false);
  VScroll1->setEnabled(false);

  int row = 0;
  // Puts the label in column 0 and the control across columns 1 and 2. The row advances in the
  // second call, so both land on the same row.
  auto addRow = [&](const char* name, const QString& caption, QWidget* w) {
    grid->addWidget(ui::newLabel(body, QLatin1String(name), caption), row, 0);
    grid->addWidget(w, row++, 1, 1, 2);
  };
  addRow("Label1", QStringLiteral("Modulo di Stampa ..... N\u00b0"), Combo3);
  grid->addWidget(DBCombo1, row++, 1, 1, 2);
  addRow("Label2", QStringLiteral("Dispositivo periferico"), Combo2);
  addRow("Label3", QStringLiteral("Descrizione in lingua"), Combo1);
  addRow("Label5", QStringLiteral("E-mail"), Combo4);
  grid->addWidget(Label4, row++, 1, 1, 2);
  grid->addWidget(ui::newLabel(body, QStringLiteral("Label6"), QStringLiteral("Oggetto")), row,
                  0);
  grid->addWidget(Text4, row, 1);
  grid->addWidget(VScroll1, row++, 2);
  addRow("Label7", QStringLiteral("Note"), Text3);
  grid->addWidget(Frame1, row++, 0, 1, 3);

  DatConf1 = new db::DataControl(this, QStringLiteral("DatConf1"));
  DatConf = new db::DataControl(this, QStringLiteral("DatConf"));
  DatMailLoc = new db::DataControl(this, QStringLiteral("DatMailLoc"));
  for (db::DataControl* d : {DatConf1, DatConf, DatMailLoc}) connectErrors(d);

  // currentIndexChanged also fires when code changes the index, which is why Combo2_Click and
  // Combo3_Click test filling_ before they act.
  core::connectProcedure(Combo2, &QComboBox::currentIndexChanged, this,
                         QStringLiteral("Sect. Combo2_Click()"), [this] { Combo2_Click(); });
  core::connectProcedure(Combo3, &QComboBox::currentIndexChanged, this,
                         QStringLiteral("Sect. Combo3_Click()"), [this] { Combo3_Click(); });
  core::connectProcedure(Combo4, &QComboBox::currentIndexChanged, this,
                         QStringLiteral("Sect. Combo4_Click()"), [this] { Combo4_Click(); });
  core::connectProcedure(VScroll1, &QScrollBar::valueChanged, this,
                         QStringLiteral("Sect. VScroll1_Change()"), [this] { VScroll1_Change(); });
  // clicked comes from the user and not from setChecked, so showOrientation can set the buttons
  // without writing the orientation to the printer again.
  core::connectProcedure(Option1, &QRadioButton::clicked, this,
                         QStringLiteral("Sect. Option1_Click()"),
                         [this] { Option_Click(pp::Printer::vbPRORPortrait); });
  core::connectProcedure(Option2, &QRadioButton::clicked, this,
                         QStringLiteral("Sect. Option2_Click()"),
                         [this] { Option_Click(pp::Printer::vbPRORLandscape); });

  // Creation.
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, QStringLiteral("frmSModST"), this);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("E-mail,Email"), QStringLiteral("Anteprima,Preview"),
                     QStringLiteral("Stampa,Print"), QStringLiteral("Salto Pag.,Legend"),
                     QStringLiteral("Propriet\u00e0,Edit"), QStringLiteral("Uscita,Exit")},
                    0);
    for (const char* l : kLanguages) Combo1->addItem(QLatin1String(l));
    core::DizionCmbBx(91, 1, Combo1);
    // An empty list has no entry 0, so it gets -1, meaning no selection.
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
    // Both lists run parallel to the entries of Combo4. Combo4_Click reads them with value(),
    // which gives an empty name or 0 for an index beyond the end.
    arryemail1 = QStringList(5, QString());
    arryemail2 = QList<int>(5, 0);
    DriverAnteprima(arryDA);
  });
  resize(560, 420);
}

frmSModST::~frmSModST() = default;

// Creates the tools from kPrintDialogTools and connects the bar once; the handlers tell the tools
// apart by name.
void frmSModST::buildToolbar() {
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const PrintDialogTool& t : kPrintDialogTools) {
    if (t.type == ui::ToolType::Separator) {
      band->addSeparator();
      continue;
    }
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.name);
    spec.type = t.type;
    spec.toolTip = QString::fromUtf8(t.toolTip);
    // The key would otherwise stand as a caption in the edit field, which is meant to show the
    // number of copies.
    if (QLatin1String(t.name) == QLatin1String("NumCopie")) spec.caption.clear();
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  // Starts disabled, and the handlers of this class read or clear its check mark but do not enable
  // it.
  tool(QStringLiteral("E-mail"))->setEnabled(false);
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { ActiveBar21_ToolClick(t); });
  connect(ActiveBar21, &ui::ToolBands::toolChange, this, [this](const QString&, const QString& t) {
    if (t == QLatin1String("NumCopie"))
      core::runProcedure(QStringLiteral("Sect. ActiveBar21_Change()"), [this] { Copies_Change(); });
  });
}

void frmSModST::connectErrors(db::DataControl* control) {
  // The data controls' errors, error 383 (a bound property that cannot be set) excepted.
  connect(control, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            // Switches off the control's own box, because the text is shown here in the dialog's
            // form. Error 383 then passes without any message.
            showBox = false;
            if (number == 383) return;
            ui::Dialogs::msgBox(QStringLiteral("[Error] ") + QString::number(number) +
                                    QStringLiteral(" - ") + description,
                                ui::vbOKOnly);
          });
}

// The callers here use the result without a null test, so the name has to be one from
// kPrintDialogTools.
ui::Tool* frmSModST::tool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}

QString frmSModST::letter() const { return Text1->text(); }

// An activation and a show may both lead to Form_Activate for one appearance of the dialog, so
// that method has to stay repeatable.
void frmSModST::activate() { Form_Activate(); }

void frmSModST::showEvent(QShowEvent* event) {
  core::DesignedWindow::showEvent(event);
  // The dialog is set up when it appears, whether or not the platform activates it.
  Form_Activate();
}

// Brings the controls in line with the current printer and the row of DatConf. The order matters:
// printer list, orientation, values of the row, e-mail mode, and last what is enabled.
void frmSModST::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    pp::Printer& printer = pp::currentPrinter();
    printer.EndDoc();
    // preview() sets this mark just before it hides the dialog. A refill at that point would
    // replace the entry it has selected.
    if (ui::Tag(Combo2) == QLatin1String("X")) return;
    if (!isWriterName(Combo2->currentText())) {
      // Without the flag the refill would reach Combo2_Click, which calls this method again.
      filling_ = true;
      StampPredefC(1, Combo2);
      filling_ = false;
    }
    showOrientation(printer.Orientation());
    const bool v = letter() == QLatin1String("V");
    const db::RecordsetPtr conf = DatConf->recordset();
    // Kind "V" takes no copies, page break or notes from the settings row, so these controls keep
    // what they hold.
    if (!v && atRow(conf)) {
      const QVariant copies = conf->field(QStringLiteral("NUMCOPIE")).Value();
      tool(QStringLiteral("NumCopie"))->setText(copies.isNull() ? QString() : copies.toString());
      tool(QStringLiteral("Salto Pag."))->setChecked(flagOf(conf, "SALTOPGMAN"));
      Text3->setText(conf->field(QStringLiteral("NOTE")).toString());
    }
    ElabEMail();
    // Kind "V" and the PDF writer both lock orientation, copies, page break and printer set-up.
    // They differ at "Stampa": for "V" it stays enabled, while for another kind on the PDF writer
    // it is disabled and the preview remains.
    const bool fixed = v || isWriterName(printer.DeviceName());
    Frame1->setEnabled(!fixed);
    tool(QStringLiteral("NumCopie"))->setEnabled(!fixed);
    tool(QStringLiteral("Salto Pag."))->setEnabled(!fixed);
    tool(QStringLiteral("Propriet\u00e0"))->setEnabled(!fixed);
    tool(QStringLiteral("Stampa"))->setEnabled(!fixed || v);
    tool(QStringLiteral("N\u00b0 Copie"))->setEnabled(!v);
  });
}

// Sets both buttons and the picture from one value, so they cannot contradict each other.
// Everything but landscape counts as portrait.
void frmSModST::showOrientation(int orientation) {
  const bool landscape = orientation == pp::Printer::vbPRORLandscape;
  Option2->setChecked(landscape);
  Option1->setChecked(!landscape);
  Image1->setPixmap(orientationPicture(orientation));
}

// Begins from the state without e-mail and then enables the address and subject controls if the
// "E-mail" tool is checked. The "Anteprima" tool changes its caption and picture but keeps its
// name, so its click still reaches preview().
void frmSModST::ElabEMail() {
  if (!isVisible()) return;
  Combo4->setEnabled(false);
  VScroll1->setEnabled(false);
  Label4->clear();
  ui::Tool* preview = tool(QStringLiteral("Anteprima"));
  if (tool(QStringLiteral("E-mail"))->checked()) {
    preview->setCaption(core::DizionMsg(961));
    core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Anteprima,Email")}, 0);
    Combo4->setEnabled(true);
    VScroll1->setEnabled(true);
    if (Combo4->count() > 0) {
      // Setting index 0 fires the handler only when the index changes. With entry 0 already
      // selected the handler is called directly, so contact and subject are filled in both cases.
      if (Combo4->currentIndex() != 0)
        Combo4->setCurrentIndex(0);
      else
        Combo4_Click();
    }
  } else {
    preview->setCaption(core::DizionMsg(960));
    core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Anteprima,Preview")}, 0);
  }
}

void frmSModST::ActiveBar21_ToolClick(const QString& name) {
  core::runProcedure(QStringLiteral("Sect. ActiveBar21_ToolClick()"), [&] {
    if (name == QLatin1String("E-mail")) {
      // The check tool switches itself.
      ElabEMail();
    } else if (name == QLatin1String("Anteprima")) {
      preview();
    } else if (name == QLatin1String("Stampa")) {
      // E-mail belongs to the preview path, so a direct print clears the mark. Hiding instead of
      // closing leaves the Tag for the caller to read.
      tool(QStringLiteral("E-mail"))->setChecked(false);
      hide();
    } else if (name == QLatin1String("Salto Pag.")) {
      // The tick is written to the row at once, with -1 for checked, which flagOf reads as true.
      core::AggRecAdo(0, DatConf->recordset(), QStringLiteral("SALTOPGMAN"),
                      tool(QStringLiteral("Salto Pag."))->checked() ? -1 : 0);
    } else if (name == QLatin1String("Propriet\u00e0")) {
      if (Combo2->count() == 0 || Combo2->currentText().isEmpty()) {
        ui::Dialogs::msgBox(core::DizionMsg(27), ui::vbOKOnly + ui::vbInformation);
        return;
      }
      // A cancel of the set-up leaves the printer as it was and says nothing.
      pp::setUpPrinter(this);
      // The set-up may have changed the printer or its orientation, so everything shown is read
      // again.
      Form_Activate();
    } else if (name == QLatin1String("Uscita")) {
      Form_Unload();
      close();
    }
  });
}

// Stores the typed number of copies. 3 is stored as 3, 0 is turned into 1 in the box and in the
// row, and text that is no number, such as an emptied box, stores nothing.
void frmSModST::Copies_Change() {
  ui::Tool* box = tool(QStringLiteral("NumCopie"));
  bool ok = false;
  int copies = box->text().trimmed().toInt(&ok);
  if (!ok || copies <= 0) {
    if (ok && copies == 0) box->setText(QStringLiteral("1"));
    if (!ok) return;
    copies = 1;
  }
  if (atRow(DatConf->recordset()))
    core::AggRecAdo(0, DatConf->recordset(), QStringLiteral("NUMCOPIE"), copies);
}

// Prepares the preview and hides the dialog. The device name is noted first because StampPredefAnt
// may change the current printer, and previewPrinter() later hands the old name out.
void frmSModST::preview() {
  pp::Printer& printer = pp::currentPrinter();
  const QString before = printer.DeviceName();
  // With the PDF writer already chosen no driver has to be picked. Otherwise a result of 0 keeps
  // the dialog open before any mark is set.
  if (!isWriterName(Combo2->currentText()) && StampPredefAnt(arryDA) == 0) return;
  previewPrinter_ = before;
  // Set before the selection changes below, so that Combo2_Click and a late Form_Activate leave
  // the choice alone.
  ui::SetTag(Combo2, QStringLiteral("X"));
  // The device did not change, so the PDF writer is selected in the list, and added to it first if
  // it is missing.
  if (printer.DeviceName() == before) {
    filling_ = true;
    int at = Combo2->findText(kPdfWriter);
    if (at < 0) {
      Combo2->addItem(kPdfWriter);
      at = Combo2->count() - 1;
    }
    Combo2->setCurrentIndex(at);
    filling_ = false;
  }
  // One file per user: user number 7 gets APPOGGIO7.PDF. The old file is removed so that it cannot
  // be mistaken for the new preview.
  const QString file = platform::fs::nativePath(
      previewFolder() + QStringLiteral("\\APPOGGIO") +
      QString::number(core::session().NumUtente) + QStringLiteral(".PDF"));
  if (!file.isEmpty()) QFile::remove(file);
  // Appended rather than assigned, because the caller reads both parts: "Stampa Modulo" becomes
  // "Stampa Modulo Anteprima".
  ui::SetTag(this, ui::Tag(this) + QStringLiteral(" Anteprima"));
  hide();
}

void frmSModST::Combo2_Click() {
  if (filling_ || ui::Tag(Combo2) == QLatin1String("X")) return;
  const QString chosen = Combo2->currentText();
  // The device name is shortened before the comparison, so picking the printer that is already
  // current changes nothing.
  if (chosen.isEmpty() || chosen == shortPrinterName(pp::currentPrinter().DeviceName())) return;
  StampPredef(chosen);
  Form_Activate();
}

// Loads the settings row of the chosen module number. The present row stays in DatConf until the
// new one has been read and found, so a failed read or a missing module changes nothing there.
void frmSModST::Combo3_Click() {
  if (filling_ || letter() == QLatin1String("V") || Combo3->currentIndex() < 0) return;
  // The round trip through int lets nothing but a number into the SQL text; an entry that is no
  // number becomes 0.
  const QString number = QString::number(Combo3->currentText().toInt());
  const QString sql = QStringLiteral("SELECT MODD, CNT1, PRVW, TIPOSTAMP1, NUMCOPIE, SALTOPGMAN, "
                                     "NOTE, SQZ") +
                      QStringLiteral(" FROM tbMConf WHERE MODD = ") + number +
                      QStringLiteral(" AND CNT1 = ") + db::sql::quoteText(letter());
  // The connection of the present row is used again when there is one, with a keyset cursor and
  // optimistic locking, since the dialog writes copies and page break back through this recordset.
  const db::RecordsetPtr old = DatConf->recordset();
  db::RecordsetPtr rs;
  const bool read = DatConf->attempt([&] {
    rs = db::Recordset::create();
    if (old && old->ActiveConnection())
      rs->Open(sql, old->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic);
    else
      rs->Open(sql, DatConf->ConnectionString());
  });
  if (!read) return;
  if (rs->eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(543) + QStringLiteral("'") + number +
                            QStringLiteral("')!"),
                        ui::vbOKOnly + ui::vbInformation);
    return;
  }
  DatConf->setRecordset(rs);
  // The printer named in the row goes to StampPredef before Form_Activate reads the current
  // printer, the same order as in Combo2_Click.
  StampPredef(QString(), rs->field(QStringLiteral("TIPOSTAMP1")).Value());
  Form_Activate();
}

void frmSModST::Combo4_Click() {
  const int i = Combo4->currentIndex();
  if (i < 0) return;
  Label4->setText(arryemail1.value(i));
  const db::RecordsetPtr subjects = DatMailLoc->recordset();
  if (!subjects || !subjects->isOpen() || subjects->RecordCount() == 0) return;
  // 0 stands for an address without a default subject, which gets the first one.
  const int wanted = arryemail2.value(i);
  if (subjects->AbsolutePosition() == 1 && wanted == 0) return;
  DatMailLoc->attempt([&] {
    subjects->MoveFirst();
    if (wanted != 0) {
      while (!subjects->eof() &&
             subjects->field(QStringLiteral("SQZ")).Value().toLongLong() != wanted)
        subjects->MoveNext();
      // A default subject that is not among the subjects leaves the first one chosen.
      if (subjects->eof()) subjects->MoveFirst();
    }
  });
  const long at = subjects->AbsolutePosition();
  if (at >= 1) {
    // The bar moves silently, and VScroll1_Change is then called once by hand. That call is needed
    // when the bar already stood at this value and would send no signal.
    const QSignalBlocker quiet(VScroll1);
    VScroll1->setValue(int(at));
  }
  VScroll1_Change();
}

// Takes the value of the bar as a record position counted from 1 and steps the subjects to it.
// Text4 then shows the number and its tooltip the subject.
void frmSModST::VScroll1_Change() {
  const db::RecordsetPtr subjects = DatMailLoc->recordset();
  if (!subjects || !subjects->isOpen() || subjects->RecordCount() == 0) return;
  const long wanted = VScroll1->value();
  DatMailLoc->attempt([&] {
    if (subjects->bof() || subjects->eof()) subjects->MoveFirst();
    while (subjects->AbsolutePosition() < wanted && !subjects->eof()) subjects->MoveNext();
    while (subjects->AbsolutePosition() > wanted && !subjects->bof()) subjects->MovePrevious();
    // A value beyond the rows ends on a real row: with 4 subjects, 5 runs to the end and returns
    // to the last, and 0 runs to the start and returns to the first.
    if (subjects->eof()) subjects->MoveLast();
    if (subjects->bof()) subjects->MoveFirst();
  });
  if (!atRow(subjects)) return;
  Text4->setText(subjects->field(QStringLiteral("SQZ")).toString());
  Text4->setToolTip(subjects->field(QStringLiteral("OGGETTO")).toString());
}

void frmSModST::Option_Click(int orientation) {
  pp::currentPrinter().setOrientation(orientation);
  showOrientation(orientation);
}

// F7 and F8 obey the enabled state of their tools, as the mouse does, and are consumed even when
// the tool is off. Escape acts as "Uscita" in any state.
void frmSModST::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F7:
      if (tool(QStringLiteral("Anteprima"))->enabled())
        ActiveBar21_ToolClick(QStringLiteral("Anteprima"));
      return;
    case Qt::Key_F8:
      if (tool(QStringLiteral("Stampa"))->enabled()) ActiveBar21_ToolClick(QStringLiteral("Stampa"));
      return;
    case Qt::Key_Escape:
      ActiveBar21_ToolClick(QStringLiteral("Uscita"));
      return;
    default:
      core::DesignedWindow::keyPressEvent(event);
  }
}

void frmSModST::unload() {
  // An unloaded dialog tells its driver that the user left.
  ui::SetTag(this, QString());
  for (db::DataControl* d : {DatConf1, DatConf, DatMailLoc}) d->setRecordset(nullptr);
}

}  // namespace print
