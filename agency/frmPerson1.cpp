/*
 * Shows one tbAgPers row as an editable card and switches it between read and modify mode. The
 * controls are bound to fields of DatMov, so typed values and values written by code meet in the
 * same recordset; code that writes a field has to re-show its binding. Check2_Click is the hub: it
 * takes or releases the row lock, sets the tag that editable() reads, and enables or disables the
 * fields. A row move outside that switch, Escape and unload all end modify mode by releasing the
 * lock. The two tool bars open notes, attachments and detail dialogs, mostly passing the current
 * mode along.
 */
#include "agency/frmPerson1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "agency/fields.h"
#include "agency/frmPersZZ.h"
#include "agency/resourcedialogs.h"
#include "agency/skilldialogs.h"
#include "core/data/locks.h"
#include "core/devices/email.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/fiscal.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "core/windows/printimage.h"
#include "core/windows/windows.h"
#include "office/docoffice.h"
#include "office/frmGestDocc.h"
#include "office/manuals.h"
#include "pickers/docnote.h"
#include "pickers/seekrecord.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The controls the mode switch leaves alone.
bool keptByName(const QString& name) {
  // These go by prefix, so a new control whose name starts with one of them stays out of the mode
  // switch without being listed.
  for (const char* prefix : {"Label", "Dat", "ActiveBar", "Image"})
    if (name.startsWith(QLatin1String(prefix))) return true;
  // These are compared whole, because a prefix test on "Text1" would also keep Text12, Text13,
  // Text14, Text17 and Text19, and one on "Command1" would keep the lookup button Command10. Exit,
  // print, the mode box and the photo have to work in read mode too; Text1 and Text2 are read-only
  // anyway. Frame1 is kept, but the controls inside it are still switched one by one.
  for (const char* n : {"Picture1", "Text1", "Text2", "Command1", "Command13", "Check2", "Frame1"})
    if (name == QLatin1String(n)) return true;
  return false;
}

}  // namespace

// build() has to run first: connectControls() dereferences the controls and the data control that
// build() creates.
frmPerson1::frmPerson1(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPerson1"), QStringLiteral("Risorsa")) {
  resize(ui::TwipsToPixelsX(14000, this), ui::TwipsToPixelsY(10000, this));
  build();
  connectControls();
}

// Nothing is released here: the lock and the connection are given up in unload().
frmPerson1::~frmPerson1() = default;

// Creates the controls and binds them, lays them out in rows, then fills the two tool bars. DatMov
// comes before any bound control, since the bind helper hands it to each binding.
void frmPerson1::build() {
  auto* layout = new QVBoxLayout(this);
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  connect(DatMov, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  auto* grid = new QGridLayout;
  layout->addLayout(grid, 1);
  // Records the field name on the control and ties the control to DatMov. Handlers later find the
  // binding again with FieldBinding::of, or all of them through findChildren, to re-show a value
  // that code has written.
  auto bind = [this](QWidget* w, const char* field) {
    ui::SetDataField(w, QString::fromLatin1(field));
    ui::FieldBinding::bind(w, DatMov, QString::fromLatin1(field));
  };
  auto box = [&](const char* name, const QString& mask, const char* field) {
    auto* b = new ui::MaskEdBox(this, QString::fromLatin1(name));
    b->setMask(mask);
    bind(b, field);
    return b;
  };
  // The mask takes six digits with two fixed dashes, eight characters in all, which is why the
  // focus handlers select from 0 to 8.
  auto date = [&](const char* name, const char* field) {
    ui::MaskEdBox* b = box(name, QStringLiteral("##-##-##"), field);
    b->setFormat(QStringLiteral("0#-##-##"));
    return b;
  };
  // A length of 0 sets no limit and leaves the QLineEdit default; the boxes that pass 0 are all
  // made read-only right after.
  auto line = [&](const char* name, const char* field, int length) {
    auto* t = ui::newControl<QLineEdit>(this, QString::fromLatin1(name));
    if (length > 0) t->setMaxLength(length);
    bind(t, field);
    return t;
  };
  auto button = [&](const char* name, const char* picture, int set, const char* toolTip) {
    auto* b = ui::newControl<QPushButton>(this, QString::fromLatin1(name));
    core::ActBarIco(b, QString(), {QString::fromLatin1(picture)}, set);
    b->setToolTip(QString::fromUtf8(toolTip));
    return b;
  };
  auto label = [&](const char* name, const char* caption) {
    return ui::newLabel(this, QString::fromLatin1(name), QString::fromUtf8(caption));
  };

  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QString());
  Check2->setToolTip(QStringLiteral("Modifica/Lettura della Scheda ..."));
  core::ActBarIco(Check2, QString(), {QStringLiteral("Edit,Edit")}, 10);
  // The tag names the mode that the next click leads to, so "Modify" means the card is now in read
  // mode. editable() relies on this reading.
  ui::SetTag(Check2, QStringLiteral("Modify"));
  Check2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  Text1 = line("Text1", "CODICE", 0);
  Text1->setReadOnly(true);
  // The frame is the common parent of the two radio buttons, which makes them exclude each other;
  // checking one by code clears the other.
  Frame1 = ui::newControl<QFrame>(this, QStringLiteral("Frame1"));
  auto* frame = new QGridLayout(Frame1);
  Option2 = ui::newControl<QRadioButton>(Frame1, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("Libera"));
  Option1 = ui::newControl<QRadioButton>(Frame1, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("Occupata"));
  Option1->setChecked(true);
  MaskEdBox2 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setMask(QStringLiteral("##-##-##"));
  MaskEdBox2->setFormat(QStringLiteral("0#-##-##"));
  bind(MaskEdBox2, "RISOCCLIBDT");
  frame->addWidget(Option2, 0, 0);
  frame->addWidget(Option1, 0, 1);
  frame->addWidget(ui::newLabel(Frame1, QStringLiteral("Label12"), QStringLiteral("Agg.to")), 0, 2);
  frame->addWidget(MaskEdBox2, 0, 3);
  Check11 = ui::newCheckBox(this, QStringLiteral("Check11"), QStringLiteral("da spedire"));
  Check11->setToolTip(QStringLiteral("alla Sede ..."));
  bind(Check11, "SEND");
  Text2 = line("Text2", "DTULTAG", 0);
  Text2->setReadOnly(true);
  Text2->setToolTip(QStringLiteral("Data Ultima Modifica ..."));

  MaskEdBox1 = box("MaskEdBox1", upperMask(5), "MATRICOLA");
  MaskEdBox9 = box("MaskEdBox9", upperMask(6), "CODAZIENDA");
  MaskEdBox3 = box("MaskEdBox3", upperMask(25), "COGNOME");
  MaskEdBox4 = box("MaskEdBox4", upperMask(25), "NOME");
  MaskEdBox5 = date("MaskEdBox5", "NATOIL");
  MaskEdBox6 = box("MaskEdBox6", QStringLiteral("##"), "ETA");
  MaskEdBox7 = box("MaskEdBox7", upperMask(35), "LUOGO");
  MaskEdBox8 = box("MaskEdBox8", upperMask(4), "PROV");
  // Read-only, so the nation is filled in through the lookup behind Command9, not by typing.
  Text3 = line("Text3", "NAZIONE", 0);
  Text3->setReadOnly(true);
  Command9 = button("Command9", "Legend,Legend", 10, "Nazionalità");
  MaskEdBox13 = box("MaskEdBox13", upperMask(22), "COD_FISC");
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->addItems({QStringLiteral("M"), QStringLiteral("F")});
  Combo1->setToolTip(QStringLiteral("Sesso"));
  bind(Combo1, "SESSO");
  MaskEdBox39 = box("MaskEdBox39", upperMask(3), "CODICESTATO");
  Text17 = line("Text17", "NAZIONALITA", 20);
  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  Combo2->setEditable(true);
  Combo2->addItems({QStringLiteral("celibe/nubile"), QStringLiteral("coniugato/a"),
                    QStringLiteral("vedovo/a"), QStringLiteral("separato/a"),
                    QStringLiteral("divorziato/a")});
  Combo2->setToolTip(QStringLiteral("Stato civile"));
  bind(Combo2, "STATOCIVILE");
  MaskEdBox14 = box("MaskEdBox14", QString(43, QLatin1Char('&')), "RESIDENZA");
  MaskEdBox17 = box("MaskEdBox17", upperMask(6), "CAPRES");
  MaskEdBox16 = box("MaskEdBox16", upperMask(35), "LOCALITARES");
  MaskEdBox15 = box("MaskEdBox15", upperMask(4), "PROVRES");
  Command2 = button("Command2", "Legend,Legend", 10, "Cap, Comune, Provincia");
  MaskEdBox18 = box("MaskEdBox18", QString(43, QLatin1Char('&')), "DOMICILIO");
  MaskEdBox10 = box("MaskEdBox10", upperMask(6), "CAPDOM");
  MaskEdBox12 = box("MaskEdBox12", upperMask(35), "LOCALITADOM");
  MaskEdBox11 = box("MaskEdBox11", upperMask(4), "PROVDOM");
  Command10 = button("Command10", "Legend,Legend", 10, "Cap, Comune, Provincia");
  Text12 = line("Text12", "TELEFONO", 30);
  Text12->setToolTip(QStringLiteral("1° telefono"));
  Text19 = line("Text19", "TELEFONO1", 30);
  Text19->setToolTip(QStringLiteral("2° telefono"));
  Text4 = line("Text4", "TELEFONO2", 30);
  Text14 = line("Text14", "EMAIL", 60);
  Text14->setToolTip(QStringLiteral("1° email"));
  Text13 = line("Text13", "EMAIL1", 60);
  Text13->setToolTip(QStringLiteral("2° email"));
  Command5 = button("Command5", "Email,Email", 11, "Invio E-mail ...");
  Command6 = button("Command6", "Email,Email", 11, "Invio E-mail ...");
  Picture1 = ui::newLabel(this, QStringLiteral("Picture1"), QString());
  Picture1->setToolTip(QStringLiteral("Foto della Risorsa ..."));
  Picture1->setMinimumSize(ui::TwipsToPixelsX(2085, this), ui::TwipsToPixelsY(2370, this));
  Picture1->installEventFilter(this);
  Command1 = button("Command1", "Exit,Exit", 10, "Uscita (Esc)");
  Command13 = button("Command13", "Print,Print", 10, "");
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  Image2 = ui::newLabel(this, QStringLiteral("Image2"), QString());
  Label6 = label("Label6", "RESIDENZA");
  Label10 = label("Label10", "DOMICILIO");
  Label9 = label("Label9", "Matricola");
  Label11 = label("Label11", "Cod. Azienda");

  // r is shared by all calls of the row helper and counts up once per call, while c restarts at 0.
  // The longest rows hold six widgets and fill columns 0 to 5, so the photo, spanning rows 0 to 5,
  // and the two images below it can sit in column 7. A row inserted in the first six shifts the
  // fields beside the photo, but not the photo itself.
  int r = 0;
  auto row = [&](std::initializer_list<QWidget*> widgets) {
    int c = 0;
    for (QWidget* w : widgets) grid->addWidget(w, r, c++);
    ++r;
  };
  row({label("Label1", "Codice"), Text1, Check2, Frame1, Check11, Text2});
  row({Label9, MaskEdBox1, Label11, MaskEdBox9, label("Label21", "Codice Stato"), MaskEdBox39});
  row({label("Label2", "COGNOME"), MaskEdBox3, label("Label3", "NOME"), MaskEdBox4});
  row({label("Label4", "Nato il"), MaskEdBox5, label("Label5", "Età"), MaskEdBox6});
  row({label("Label8", "Luogo"), MaskEdBox7, label("Label13", "Prov. e Nazione"), MaskEdBox8, Text3,
       Command9});
  row({label("Label14", "C.F."), MaskEdBox13, label("Label15", "Sesso"), Combo1,
       label("Label16", "Nazionalità"), Text17});
  row({label("Label17", "Stato civile"), Combo2});
  row({Label6, MaskEdBox14, MaskEdBox17, MaskEdBox16, MaskEdBox15, Command2});
  row({Label10, MaskEdBox18, MaskEdBox10, MaskEdBox12, MaskEdBox11, Command10});
  row({label("Label7", "Telefoni"), Text12, Text19, label("Label20", "Telefono"), Text4});
  row({label("Label18", "E-mail"), Text14, Command5, Text13, Command6});
  grid->addWidget(Picture1, 0, 7, 6, 1);
  grid->addWidget(Image1, 6, 7);
  grid->addWidget(Image2, 7, 7);

  ActiveBarPrc1 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc1"));
  ui::Band* records = ActiveBarPrc1->addBand(core::kBand, ui::BandKind::ToolBar);
  int id = 0;
  // The names are the keys for everything that follows: icons, availability, recordTool() and the
  // click dispatch all look a tool up by this exact text. Renaming one here means renaming it
  // there too. The ids run from 0 to 4 here and start again at 0 for the second bar, so they are
  // unique only within a bar.
  for (const char* t : {"Note", "Documenti Allegati", "Foto", "Work", "WorkCond"})
    records->addTool(QString::fromUtf8(t), {.caption = QString::fromUtf8(t), .id = id++});
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* details = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  id = 0;
  for (const char* t : {"Varie", "Specializz. e Studi", "Azienda", "Conoscenze", "Esperienze Lav.",
                        "Contratto Sogg."})
    details->addTool(QString::fromUtf8(t), {.caption = QString::fromUtf8(t), .id = id++});
  auto* closing = new QHBoxLayout;
  closing->addStretch(1);
  closing->addWidget(Command13);
  closing->addWidget(Command1);
  layout->addLayout(closing);

  // Each entry pairs a tool name with a picture name, and the last argument applies to the whole
  // call, so tools that need a different number go in a separate call.
  core::ActBarIco(ActiveBarPrc1, core::kBand, {QStringLiteral("Note,Legend")}, 0);
  core::ActBarIco(ActiveBarPrc1, core::kBand,
                  {QStringLiteral("Documenti Allegati,AddOn"), QStringLiteral("WorkCond,Other")},
                  2);
  core::ActBarIco(ActiveBarPrc1, core::kBand,
                  {QStringLiteral("Foto,Image"), QStringLiteral("Work,Work")}, 1);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Varie,Item2"), QStringLiteral("Specializz. e Studi,Item1")}, 2);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Azienda,Data"), QStringLiteral("Conoscenze,File"),
                   QStringLiteral("Contratto Sogg.,Select")},
                  0);
  core::ActBarIco(ActiveBarPrc, core::kBand, {QStringLiteral("Esperienze Lav.,PA")}, 1);
  // The timesheets and the other detail dialogs come with their own windows.
  core::applyOpenerAvailability(recordTool(QStringLiteral("Work")), QStringLiteral("GestPersFL"));
  core::applyOpenerAvailability(recordTool(QStringLiteral("WorkCond")),
                                QStringLiteral("GestPersFLCnd"));
  // Pairs each tool with the window its availability depends on. "Varie" and "Contratto Sogg." are
  // not in the table, so they are not tied to a registered window.
  const std::pair<const char*, const char*> later[] = {{"Specializz. e Studi", "frmPersSS"},
                                                       {"Azienda", "frmPersZZ"},
                                                       {"Conoscenze", "frmPersCC"},
                                                       {"Esperienze Lav.", "frmPersEE"}};
  for (const auto& [t, window] : later)
    core::applyOpenerAvailability(detailTool(QLatin1String(t)), QLatin1String(window));
}

ui::Tool* frmPerson1::recordTool(const QString& name) const {
  return ActiveBarPrc1->tool(core::kBand, name);
}
ui::Tool* frmPerson1::detailTool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}

// Guards the handlers that read or write fields: there may be no recordset at all, a closed one,
// an empty one (where both eof and bof hold), or a position beyond either end.
bool frmPerson1::hasRow() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

// True in modify mode. The tag is inverted on purpose of the switch: it reads "Read" while the
// fields can be edited, because reading is what the next click brings.
bool frmPerson1::editable() const { return ui::Tag(Check2) == QLatin1String("Read"); }

void frmPerson1::connectControls() {
  connect(ActiveBarPrc1, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { recordToolClick(name); });
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { detailToolClick(name); });
  // Check2 and the radio buttons are connected through clicked, which Qt emits for the user's
  // click but not for setChecked(). The card can therefore set them from the row without writing
  // back to it, and code that unchecks Check2 has to call Check2_Click() itself.
  connect(Check2, &QCheckBox::clicked, this, [this](bool) { Check2_Click(); });
  connect(DatMov, &db::DataControl::moveComplete, this, [this](int) { dataMoved(); });
  connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
  connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Uscita(); });
  connect(Command13, &QPushButton::clicked, this, [this] { core::PrintWindowImage(this); });
  connect(Command9, &QPushButton::clicked, this, [this] { nations(); });
  connect(Command2, &QPushButton::clicked, this, [this] { towns(true); });
  connect(Command10, &QPushButton::clicked, this, [this] { towns(false); });
  // Pairs each button with its own address box. The lambda keeps the box, not its text, so the
  // address is read at the moment of the click.
  for (auto [button, address] : {std::pair{Command5, Text14}, {Command6, Text13}})
    connect(button, &QPushButton::clicked, this,
            [address] { core::Email(address->text().trimmed(), QString(), QString()); });
  core::onGotFocus(MaskEdBox2, [this] { MaskEdBox2->setSelection(0, 8); });
  core::onLostFocus(
      MaskEdBox2,
      [this] {
        // A blank date is accepted; only a box with something typed in it is checked.
        if (MaskEdBox2->ClipText().trimmed().isEmpty()) return;
        core::runProcedure(QString(), [&] { core::VerifMaskData(MaskEdBox2, false, 0, false); });
      },
      core::FocusRun::AfterMove);
  core::onLostFocus(
      MaskEdBox5, [this] { MaskEdBox5_Validate(); }, core::FocusRun::AfterMove);
  core::onLostFocus(MaskEdBox13, [this] {
    // Checks the code only after the user has changed it. A failed check just shows a message: the
    // text stays and the focus is not pulled back. Clearing the modified flag afterwards keeps the
    // same message from returning each time the box is left untouched.
    if (MaskEdBox13->isModified() && core::CheckCF(MaskEdBox13->text().trimmed()) != -1)
      ui::Dialogs::msgBox(core::DizionMsg(155), ui::vbInformation);
    MaskEdBox13->setModified(false);
  });
  // A sex of one character, a civil status of 15 at most.
  for (auto [combo, length] : {std::pair{Combo1, 1}, {Combo2, 15}})
    core::onLostFocus(
        combo,
        [combo, length] {
          // Too long a text brings the focus back instead of being cut. In Combo1 "M" passes and
          // "MF" does not; in Combo2 the longest list entry, "celibe/nubile", has 13 characters,
          // so only typed text can exceed 15.
          if (combo->currentText().size() > length) combo->setFocus();
        },
        core::FocusRun::AfterMove);
}

// Switches each named descendant, at any depth, except the kept ones and those in tool bars.
// Unnamed children, such as the inner parts of Qt widgets, are skipped and follow the state of
// their parent.
void frmPerson1::enableFields(bool on) {
  for (QWidget* w : findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || keptByName(name) || inToolBar(w)) continue;
    if (qobject_cast<ui::ToolBands*>(w)) continue;
    w->setEnabled(on);
  }
  // The bars are left alone as a whole, so notes and dialogs can be opened in read mode. Foto is
  // the one tool switched here, because it writes the FOTO field directly; Foto() itself does not
  // test the mode.
  recordTool(QStringLiteral("Foto"))->setEnabled(on);
}

// Runs after the box has changed, so isChecked() already tells the wanted mode. Checked: lock the
// row, stamp it, set the tag. Unchecked: release the lock if one is held, reset the tag. The
// fields follow in both cases. The switching_ flag stops a second entry and makes dataMoved()
// ignore row moves raised while the lock calls work on DatMov; without it such a move could end
// the mode just being entered.
void frmPerson1::Check2_Click() {
  if (switching_) return;
  switching_ = true;
  core::runProcedure(QStringLiteral("Sect. Check2_Click()"), [&] {
    ui::Hourglass wait;
    bool edit = false;
    if (Check2->isChecked()) {
      if (hasRow()) bookmark_ = DatMov->recordset()->Bookmark();
      const qlonglong number =
          hasRow() ? DatMov->recordset()->field("NUMERO").Value().toLongLong() : 0;
      // Narrows the lock request to the current resource: number 57 gives "... WHERE NUMERO = 57".
      // The number is read before the call, while DatMov still stands on the row the user chose.
      const QString sql =
          QStringLiteral("SELECT * FROM tbAgPers WHERE NUMERO = ") + QString::number(number);
      if (core::BlockRdAdoTB(cn_, DatMov, commandText_, sql, varlock) != 0) {
        // Another workstation holds the resource (the box named it): the card stays in read
        // mode.
        Check2->setChecked(false);
      } else {
        // The recordset is fetched again after the lock call, not kept from before it. The date
        // and the send flag are written on entering modify mode, not at the first change, so
        // entering it is enough to mark the resource as modified and to be sent.
        db::Recordset& row = *DatMov->recordset();
        row.field("DTULTAG") = workingDateValue();
        row.field("SEND") = 1;
        ui::SetTag(Check2, QStringLiteral("Read"));
        edit = true;
      }
    } else {
      // varlock is nonzero while a lock is held. It is zeroed after the release so that unload(),
      // which makes the same test, does not release it a second time.
      if (varlock != 0) {
        QString none;
        core::SBlockRdAdoTB(cn_, DatMov, commandText_, varlock, none, QVariant(0));
        varlock = 0;
      }
      ui::SetTag(Check2, QStringLiteral("Modify"));
    }
    // edit is still false when the lock was refused, so the fields end up disabled just as on
    // leaving modify mode; the tag was not touched and still says "Modify".
    enableFields(edit);
    // Shows the row again in each control bound to DatMov, which also brings up the DTULTAG and
    // SEND values that were written by code.
    for (auto* b : findChildren<ui::FieldBinding*>())
      if (b->control() == DatMov) b->showValue();
  });
  switching_ = false;
}

// Does nothing in read mode or while Check2_Click() is at work. Otherwise it unchecks the box and
// calls Check2_Click(), which then takes its unchecked branch and releases the lock.
void frmPerson1::dataMoved() {
  // The row moved under the card (a lookup saved it, a re-read): modify mode ends.
  if (switching_ || ui::Tag(Check2) != QLatin1String("Read")) return;
  Check2->setText(core::DizionMsg(1068));
  ui::SetTag(Check2, QStringLiteral("Modify"));
  Check2->setChecked(false);
  Check2_Click();
}

// Brings the parts without a binding in line with the row: the radio pair and the photo. build()
// checks Option1, so only the value 1 needs action here; 0 or a null field reads as 0 and leaves
// Option1 as it is.
void frmPerson1::activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    if (hasRow() && DatMov->recordset()->field("RISOCCLIB").Value().toInt() == 1)
      Option2->setChecked(true);
    showPhoto();
  });
}

// A null or blank path, or a file that no longer exists, leaves the picture label unchanged. The
// image is fitted into the frame without distortion: at 96 dpi the frame is 139 by 158 pixels, so
// a picture of 278 by 158 is shown as 139 by 79.
void frmPerson1::showPhoto() {
  if (!hasRow()) return;
  const QVariant photo = DatMov->recordset()->field("FOTO").Value();
  const QString path = photo.toString().trimmed();
  if (photo.isNull() || path.isEmpty() || !platform::fs::fileExists(path)) return;
  QPixmap picture(platform::fs::nativePath(path));
  Picture1->setPixmap(picture.scaled(ui::TwipsToPixelsX(2085, this), ui::TwipsToPixelsY(2370, this),
                                     Qt::KeepAspectRatio));
}

void frmPerson1::Option2_Click() {
  core::runProcedure(QStringLiteral("Sect. Option2_Click()"), [&] {
    if (!hasRow()) return;
    db::Recordset& row = *DatMov->recordset();
    // A radio button also emits clicked when it is already chosen. Leaving here keeps the date
    // stored with the earlier change from being replaced by the session's DataLogin.
    if (row.field("RISOCCLIB").Value().toInt() == 1) return;
    row.field("RISOCCLIB") = 1;
    row.field("RISOCCLIBDT") = core::session().DataLogin;
    if (auto* b = ui::FieldBinding::of(MaskEdBox2)) b->showValue();
    // Puts the cursor on the proposed date with all eight characters selected, so the user can
    // type another over it at once.
    if (MaskEdBox2->isEnabled()) {
      MaskEdBox2->setFocus();
      MaskEdBox2->setSelection(0, 8);
    }
  });
}

// The counterpart of Option2_Click(): state 0 goes with an empty date. It needs no test for a
// repeated click, since writing the same two values again changes nothing.
void frmPerson1::Option1_Click() {
  core::runProcedure(QStringLiteral("Sect. Option1_Click()"), [&] {
    if (!hasRow()) return;
    db::Recordset& row = *DatMov->recordset();
    row.field("RISOCCLIB") = 0;
    row.field("RISOCCLIBDT") = QString();
    if (auto* b = ui::FieldBinding::of(MaskEdBox2)) b->showValue();
  });
}

// Derives ETA from the birth date when the box loses focus. A blank date, no current row or a date
// that fails the check leaves the stored age untouched; -1 is the result that lets the method go
// on.
void frmPerson1::MaskEdBox5_Validate() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox5_Validate()"), [&] {
    if (MaskEdBox5->ClipText().trimmed().isEmpty() || !hasRow()) return;
    if (core::VerifMaskData(MaskEdBox5, false, 0, false) != -1) return;
    const QDate born = core::ReadDateText(MaskEdBox5->text());
    if (!born.isValid()) return;
    // The age in calendar years.
    DatMov->recordset()->field("ETA") = QDate::currentDate().year() - born.year();
    if (auto* b = ui::FieldBinding::of(MaskEdBox6)) b->showValue();
  });
}

// The lookup is given the card's own recordset, so the box does not see the choice by itself and
// its binding is shown again.
void frmPerson1::nations() {
  core::runProcedure(QStringLiteral("Sect. Command9_Click()"), [&] {
    pickers::SeekXXXRs(QStringLiteral("Nazioni - Agenzia"), this, DatMov->recordset());
    if (auto* b = ui::FieldBinding::of(Text3)) b->showValue();
  });
}

// One lookup serves both addresses; the flag decides which three fields it is given, CAPRES,
// LOCALITARES and PROVRES or their DOM counterparts.
void frmPerson1::towns(bool residence) {
  core::runProcedure(QStringLiteral("Sect. Command2_Click()"), [&] {
    auto* picker =
        dynamic_cast<pickers::TownsPicker*>(core::createForm(QStringLiteral("frmAComun"), this));
    // An empty pointer covers both a form that was not created and one that is not a towns picker;
    // the row is then left alone.
    if (!picker) return;
    if (residence)
      pickers::SeekComune(*picker, DatMov->recordset(), QStringLiteral("CAPRES"),
                          QStringLiteral("LOCALITARES"), QStringLiteral("PROVRES"));
    else
      pickers::SeekComune(*picker, DatMov->recordset(), QStringLiteral("CAPDOM"),
                          QStringLiteral("LOCALITADOM"), QStringLiteral("PROVDOM"));
    // The picker is created anew for each lookup and destroyed here, after SeekComune has
    // returned, so it does not pile up as a child of the card.
    delete picker->window();
    for (auto* b : findChildren<ui::FieldBinding*>())
      if (b->control() == DatMov) b->showValue();
  });
}

// The mode is read once at the click and handed to the notes, attachments and work windows, so
// what they allow matches the card at that moment.
void frmPerson1::recordToolClick(const QString& tool) {
  bool edit = editable();
  core::runTool(
      tool,
      {{"Note",
        [&] { pickers::DocNote(3, DatMov->recordset(), QString(), DatMov->recordset(), edit); }},
       {"Documenti Allegati",
        [&] {
          // The attachments are looked up by the resource's trimmed CODICE, so without a current
          // row there is no key to open them with.
          if (!hasRow()) return;
          office::DocAllegati(
              QStringLiteral("5001"), core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
              QStringLiteral("tbDocc"), QStringLiteral("AG"),
              DatMov->recordset()->field("CODICE").Value().toString().trimmed(), QVariant(), edit);
        }},
       {"Foto", [this] { Foto(); }},
       {"Work",
        [&] {
          core::openWindow(QStringLiteral("GestPersFL"),
                           {edit, QVariant::fromValue<QObject*>(this)});
        }},
       {"WorkCond", [&] { core::openWindow(QStringLiteral("GestPersFLCnd"), {edit}); }}});
}

void frmPerson1::detailToolClick(const QString& tool) {
  const bool edit = editable();
  core::runTool(tool, {{"Varie", [&] { openVarie(this, edit); }},
                       {"Specializz. e Studi", [&] { openSkills(this, edit); }},
                       {"Azienda", [&] { openEmployment(this, edit); }},
                       {"Conoscenze", [&] { openKnowledge(this, edit); }},
                       {"Esperienze Lav.", [&] { openExperience(this, edit); }},
                       {"Contratto Sogg.", [&] { openPermit(this, edit); }}});
}

// Lets the user pick a picture, shows it and stores its path in FOTO. The image itself is not
// copied, so a file moved later is no longer found by showPhoto(). Cancelling gives an empty path
// and keeps the previous photo.
void frmPerson1::Foto() {
  core::runProcedure(QStringLiteral("Sect. Foto()"), [&] {
    if (!hasRow()) return;
    const core::Session& s = core::session();
    // PathDitta ends with a separator, as the database name is appended straight to it elsewhere,
    // so its last four characters are three of the folder name plus that separator: a path ending
    // in "001/" gives "DITTA001/IMMAGINI" under PathCondivisa.
    const QString folder = s.PathCondivisa + QStringLiteral("DITTA") + s.PathDitta.right(4) +
                           QStringLiteral("IMMAGINI");
    const QString chosen = office::DocApriFile(
        QStringLiteral("O"),
        QStringLiteral("Bitmap (*.bmp)|*.bmp|Windows Meta File (*.wmf)|*.wmf|JPeg (*.jpeg)|*.jpg|"
                       "Gif (*.gif)|*.gif"),
        core::DizionMsg(1423), folder, this);
    if (chosen.trimmed().isEmpty()) return;
    QPixmap picture(platform::fs::nativePath(chosen.trimmed()));
    Picture1->setPixmap(picture.scaled(ui::TwipsToPixelsX(1965, this),
                                       ui::TwipsToPixelsY(2370, this), Qt::KeepAspectRatio));
    DatMov->recordset()->field("FOTO") = chosen.trimmed();
  });
}

// Receives the photo label's events because build() installs the card as its filter. The label
// stays enabled in read mode, so the double click works in both modes.
bool frmPerson1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Picture1 && event->type() == QEvent::MouseButtonDblClick && hasRow()) {
    // The photo goes to the desktop's picture program as one file, never through a shell.
    const QString path = DatMov->recordset()->field("FOTO").Value().toString().trimmed();
    // The order of the tests matters: the program is started only for an existing file, and the
    // message appears only when that start fails. A blank path or a missing file passes silently,
    // and the double click is consumed either way.
    if (!path.isEmpty() && platform::fs::fileExists(path) && !office::openWithDesktopProgram(path))
      ui::Dialogs::msgBox(core::DizionMsg(130), ui::vbInformation);
    return true;
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

// Escape works in two steps: the first press leaves modify mode, which releases the lock, and the
// next one closes the card. In read mode, or with Check2 disabled, it closes at once. Returning
// here keeps the key from the base class, whose own handling could otherwise run as well.
void frmPerson1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    if (editable() && Check2->isEnabled()) {
      Check2->setChecked(false);
      Check2_Click();
    } else {
      Uscita();
    }
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// Takes the card off the list of open windows, then releases a lock that is still held. The
// release works through cn_, so it has to come before the connection is closed; in read mode
// varlock is 0 and only the closing remains.
void frmPerson1::unload() {
  core::formAperti().discard(QStringLiteral("Cinquemiluno"), this);
  // The edits of modify mode are saved, never rolled back.
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    if (varlock != 0 && cn_) {
      QString none;
      core::SBlockRdAdoTB(cn_, DatMov, commandText_, varlock, none, QVariant(0));
      varlock = 0;
    }
  });
  if (cn_) cn_->Close();
  cn_.reset();
}

// Registered by name, the card can be created through core::createForm by code that knows only the
// string.
void registerResourceCard() { core::registerWindow<frmPerson1>(QStringLiteral("frmPerson1")); }

}  // namespace agency
