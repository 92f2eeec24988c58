/*
 * Builds and runs a modal dialog that edits extra fields of the contact its caller supplies.
 * DocDatAreaInfo creates the window, fixes its mode and edit state, fills the category list from
 * its own query and gives the caller's recordset to DatF before exec. Bound controls then exchange
 * their values with that recordset through DatF, while the opening time, the category text and an
 * overlong priority are written by handlers. OnOff carries the edit state from the opener to the
 * activation and to the time check. Hiding the window ends exec, and DocDatAreaInfo then unloads
 * it and removes it from the open forms.
 */
#include "crm/frmCCAreaVR.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/worktime.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "pickers/seekxxx.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Longest trimmed TIPOCAT that still accepts another category, tested before the new one is added.
// With four-character codes an entry takes five characters including its plus sign, so three
// entries (15) pass and a fourth brings the text to 20.
constexpr int kCategoryText = 15;

// The label takes column col and the edit col + 1, so a second pair on the row starts at col + 2:
// Text10 at 0 fills 0 and 1, Text11 at 2 fills 2 and 3, and Command3 goes to 4. A length of 0
// leaves the edit's default limit.
QLineEdit* detailText(QWidget* parent, QGridLayout* grid, const char* name, const char* caption,
                      const char* field, int length, db::DataControl* data, int row, int col) {
  grid->addWidget(ui::newLabel(parent, QStringLiteral("Label_") + QLatin1String(name),
                               QString::fromUtf8(caption)),
                  row, col);
  auto* t = ui::newControl<QLineEdit>(parent, QLatin1String(name));
  if (length > 0) t->setMaxLength(length);
  ui::FieldBinding::bind(t, data, QLatin1String(field));
  grid->addWidget(t, row, col + 1);
  return t;
}

QCheckBox* detailCheck(QWidget* parent, QGridLayout* grid, const char* name, const char* caption,
                       const char* field, db::DataControl* data, int row, int col) {
  QCheckBox* c = ui::newCheckBox(parent, QLatin1String(name), QString::fromUtf8(caption));
  ui::TrackChanges(c);
  ui::FieldBinding::bind(c, data, QLatin1String(field));
  grid->addWidget(c, row, col);
  return c;
}

// Uses two cells like detailText and adds a check on leaving. Focus selects the eight positions of
// the mask, six digits and two dashes, so typing replaces the old date; when VerifMaskData returns
// 0 the focus comes back to the box.
ui::MaskEdBox* detailDate(QWidget* parent, QGridLayout* grid, const char* name, const char* caption,
                          const char* field, db::DataControl* data, int row, int col) {
  grid->addWidget(ui::newLabel(parent, QStringLiteral("Label_") + QLatin1String(name),
                               QString::fromUtf8(caption)),
                  row, col);
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  b->setMask(QStringLiteral("##-##-##"));
  ui::FieldBinding::bind(b, data, QLatin1String(field));
  grid->addWidget(b, row, col + 1);
  core::onGotFocus(b, [b] {
    b->setSelStart(0);
    b->setSelLength(8);
  });
  core::onLostFocus(b, [b] {
    if (core::VerifMaskData(b, false, 1, false) == 0) b->setFocus();
  });
  return b;
}

QPushButton* lookupButton(QWidget* parent, QGridLayout* grid, const char* name, const char* picture,
                          int row, int col) {
  auto* b = ui::newControl<QPushButton>(parent, QLatin1String(name));
  core::ActBarIco(b, QString(), {QLatin1String(picture)}, 12);
  grid->addWidget(b, row, col);
  return b;
}

}  // namespace

frmCCAreaVR::frmCCAreaVR(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCAreaVR"), QStringLiteral("Varie")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runTool(t, {{"Stampa", [this] { printImage(); }}, {"Uscita", [this] { hide(); }}});
  });
  // Created before the widgets because the bindings need them, but still without recordsets, which
  // DocDatAreaInfo supplies later. Handlers must therefore ask for recordset() when they run and
  // not keep one from here.
  DatF = new db::DataControl(this, QStringLiteral("DatF"));
  DatCat = new db::DataControl(this, QStringLiteral("DatCat"));
  // A hidden edit used as a text flag. DocDatAreaInfo writes True or False into it, and
  // Form_Activate and MaskDal1_LostFocus compare it with exactly True, so any other text counts as
  // read-only.
  OnOff = ui::newControl<QLineEdit>(this, QStringLiteral("OnOff"));
  OnOff->hide();

  FrameV = ui::newControl<QGroupBox>(this, QStringLiteral("FrameV"));
  FrameV->setTitle(QStringLiteral(" Vincoli "));
  auto* limits = new QGridLayout(FrameV);
  limits->addWidget(ui::newLabel(FrameV, QStringLiteral("Label_MaskDal1"),
                                 QStringLiteral("Orario apertura .......")),
                    0, 0);
  // Not bound to DatF like its neighbours in the frame: Form_Activate fills it through DataOraVis,
  // and MaskDal1_LostFocus checks the typed time and writes it back.
  MaskDal1 = new ui::MaskEdBox(FrameV, QStringLiteral("MaskDal1"));
  MaskDal1->setTag(QStringLiteral("OPERTIME"));
  MaskDal1->setMask(QStringLiteral("##:##"));
  MaskDal1->setFormat(QStringLiteral("hh:mm"));
  limits->addWidget(MaskDal1, 0, 1);
  Text20 = detailText(FrameV, limits, "Text20", "Giorno escluso ........", "CNSTGIORNESCL", 15,
                      DatF, 1, 0);
  Text21 = detailText(FrameV, limits, "Text21", "No prima delle ........", "CNSTNOPRIMA", 15, DatF,
                      2, 0);
  Text22 =
      detailText(FrameV, limits, "Text22", "Non dopo le ...........", "CNSTNODOPO", 15, DatF, 3, 0);
  Text23 = detailText(FrameV, limits, "Text23", "Note .....................", "CNSTNOTE", 30, DatF,
                      4, 0);
  layout->addWidget(FrameV);

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  Text1 = detailText(this, grid, "Text1", "Tipo Categorie", "TIPOCAT", 0, DatF, 0, 0);
  Text1->setReadOnly(true);
  DBCombo1 = new docdialogs::DBList(this, QStringLiteral("DBCombo1"), DatCat,
                                    QStringLiteral("NOTE"), QStringLiteral("TIPO"));
  grid->addWidget(DBCombo1, 0, 2);
  Command2 = ui::newControl<QPushButton>(this, QStringLiteral("Command2"));
  Command2->setText(QStringLiteral("DEL"));
  Command2->setToolTip(QStringLiteral("Cancella Categorie"));
  grid->addWidget(Command2, 0, 3);
  // One string serves as object name and column, XC1 to XC4 for i from 0 to 3. The prefix matters
  // too: DocDatAreaInfo skips names starting with XC, because Form_Activate sets the caption and
  // edit state of these boxes.
  for (int i = 0; i < 4; ++i) {
    const QByteArray name = "XC" + QByteArray::number(i + 1);
    XC[size_t(i)] =
        detailCheck(this, grid, name.constData(), ".....", name.constData(), DatF, 1, i);
  }
  Check1 = detailCheck(this, grid, "Check1", "Intende acquistare ...", "XDAACQ", DatF, 2, 0);
  Check2 = detailCheck(this, grid, "Check2", "Acquistato", "XACQ", DatF, 2, 1);
  Text10 = detailText(this, grid, "Text10", "Referente/Agente", "CODICE_AG", 0, DatF, 3, 0);
  Text11 = detailText(this, grid, "Text11", "", "REFERENTE", 20, DatF, 3, 2);
  Command3 = lookupButton(this, grid, "Command3", "Supplier", 3, 4);
  Text12 = detailText(this, grid, "Text12", "Sub-Agente", "CODICE_AG1", 0, DatF, 4, 0);
  Text13 = detailText(this, grid, "Text13", "", "REFERENTE1", 20, DatF, 4, 2);
  Command4 = lookupButton(this, grid, "Command4", "Supplier", 4, 4);
  Text14 = detailText(this, grid, "Text14", "Gruppo", "GRUPPO_MRC", 0, DatF, 5, 0);
  Text14->setToolTip(QStringLiteral("Doppio-Click per ..."));
  Command5 = lookupButton(this, grid, "Command5", "Legend", 5, 2);
  Text27 = detailText(this, grid, "Text27", "Tipologia Anagrafica", "TIPANA", 0, DatF, 6, 0);
  Command6 = lookupButton(this, grid, "Command6", "Legend", 6, 2);
  Check3 = detailCheck(this, grid, "Check3", "Estero", "ESTERO", DatF, 7, 0);
  Text15 = detailText(this, grid, "Text15", "Nazione", "NAZIONE", 50, DatF, 7, 1);
  Command7 = lookupButton(this, grid, "Command7", "Legend", 7, 3);
  Text16 = detailText(this, grid, "Text16", "ISO", "ISO", 4, DatF, 8, 0);
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("Label_Combo1"), QStringLiteral("Lingua Articolo")), 9, 0);
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  Combo1->addItems({QStringLiteral("Default"), QStringLiteral("Inglese"),
                    QStringLiteral("Francese"), QStringLiteral("Tedesco"),
                    QStringLiteral("Spagnolo")});
  ui::FieldBinding::bind(Combo1, DatF, QStringLiteral("LINGUART"));
  grid->addWidget(Combo1, 9, 1);
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("Label_Combo2"), QStringLiteral("Priorità ricerca")), 10,
      0);
  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  Combo2->setEditable(true);
  Combo2->addItems(
      {QStringLiteral("ALTA"), QStringLiteral("MEDIA"), QStringLiteral("BASSA"), QString()});
  ui::FieldBinding::bind(Combo2, DatF, QStringLiteral("PRIORITA"));
  grid->addWidget(Combo2, 10, 1);
  Check4 = detailCheck(this, grid, "Check4", "L.P.", "LEGGEP", DatF, 11, 0);
  Check4->setToolTip(QStringLiteral("Autorizzazione della Legge sulla Privacy"));
  MaskEdBox1 = detailDate(this, grid, "MaskEdBox1", "Data Iniz.", "DATA", DatF, 12, 0);
  MaskEdBox2 =
      detailDate(this, grid, "MaskEdBox2", "Data Ultimo Contatto", "DATACONT", DatF, 12, 2);
  MaskEdBox3 = detailDate(this, grid, "MaskEdBox3", "Compleanno", "BIRTHDAY", DatF, 13, 0);
  Text17 = detailText(this, grid, "Text17", "Reparto", "REPARTO", 0, DatF, 13, 2);
  Text18 = detailText(this, grid, "Text18", "Skype, Zoom, ...", "SKYPEZOOM", 0, DatF, 14, 0);
  grid->addWidget(ui::newLabel(this, QStringLiteral("Label_MaskEdBox4"), QStringLiteral("Flag")),
                  14, 2);
  MaskEdBox4 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox4"));
  MaskEdBox4->setMask(QStringLiteral("##"));
  ui::FieldBinding::bind(MaskEdBox4, DatF, QStringLiteral("CODNUM"));
  grid->addWidget(MaskEdBox4, 14, 3);

  // Creation: the lists of the user's language and the time box of the country.
  core::DizionCmbBx(21, 1, Combo2, false);
  core::DizionCmbBx(91, 1, Combo1, false);
  core::MaskEdBoxField time(MaskDal1);
  core::DataOraIniz({&time}, timeLength_);
  core::onGotFocus(MaskDal1, [this] {
    MaskDal1->setSelStart(0);
    MaskDal1->setSelLength(timeLength_);
  });
  core::onLostFocus(MaskDal1, [this] {
    if (!MaskDal1_LostFocus()) MaskDal1->setFocus();
  });
  core::onLostFocus(Combo2, [this] { Combo2_LostFocus(); });
  connect(DBCombo1, &docdialogs::DBList::entryClicked, this,
          [this](int row) { DBCombo1_Click(row); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command7, &QPushButton::clicked, this, [this] { chooseCountry(); });
  connect(Command3, &QPushButton::clicked, this, [this] { chooseAgent(false); });
  connect(Command4, &QPushButton::clicked, this, [this] { chooseAgent(true); });
  connect(Command5, &QPushButton::clicked, this, [this] {
    pickers::SeekXXXRs(QStringLiteral("Gruppi (Area Commerciale)"), this, DatF->recordset());
  });
  // Unlike the other lookups, this picker gets the dialog and no recordset; afterwards the focus
  // goes to Text27, the field it serves.
  connect(Command6, &QPushButton::clicked, this, [this] {
    pickers::SeekXXX(QStringLiteral("Tipologie"), this);
    Text27->setFocus();
  });
}

frmCCAreaVR::~frmCCAreaVR() = default;

// Both showEvent and activate call this, and activated_ lets the body run once per dialog. OnOff
// and DatF must be set before the window is shown, or the time and the edit state would be taken
// from an unprepared dialog.
void frmCCAreaVR::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    if (activated_) return;
    activated_ = true;
    if (MaskDal1->ClipText().trimmed().isEmpty()) {
      core::MaskEdBoxField time(MaskDal1);
      const db::RecordsetPtr rs = DatF->recordset();
      if (rs && !rs->bof() && !rs->eof()) core::DataOraVis({&time}, rs.get());
    }
    const core::Session& s = core::session();
    const bool enabled = OnOff->text() == QLatin1String("True");
    for (size_t i = 0; i < 4; ++i) {
      if (s.CampiXc[i].trimmed().isEmpty()) continue;
      XC[i]->setText(s.CampiXc[i]);
      XC[i]->setEnabled(enabled);
    }
  });
}

void frmCCAreaVR::showEvent(QShowEvent* event) {
  core::DesignedWindow::showEvent(event);
  Form_Activate();
}

// True lets the focus go, false brings it back. With no current record, in the read-only state or
// with an empty box, nothing is checked or written and the user may leave.
bool frmCCAreaVR::MaskDal1_LostFocus() {
  const db::RecordsetPtr rs = DatF->recordset();
  if (!rs || rs->bof() || rs->eof() || OnOff->text() != QLatin1String("True")) return true;
  core::MaskEdBoxField time(MaskDal1);
  const QString typedTime = time.text();
  if (typedTime.trimmed().isEmpty()) return true;
  const bool us = core::session().IsoPaese.trimmed().toUpper() == QLatin1String("US");
  // The text is read as digits without the colon: 1430 gives hour 14 and minutes 30. In a US
  // session 14 exceeds 12, so message 223 appears and the time is refused; elsewhere it passes.
  const int hour = typedTime.left(2).toInt(), minutes = typedTime.mid(2, 2).toInt();
  if (hour > (us ? 12 : 24) || minutes > 60) {
    ui::Dialogs::msgBox(core::DizionMsg(223), ui::vbInformation);
    return false;
  }
  // The time is stored on the working date, as the date and time text of the tables.
  QString field = QStringLiteral("OPERTIME");
  // Taken before CalcolaOre, which receives the recordset and the column name. The old value
  // decides below whether the field needs another write and whether a text that can't be parsed is
  // acceptable.
  const QVariant before = rs->field(field).Value();
  core::CalcolaOre(time, time, QString(), rs.get(), nullptr, field, nullptr, 0, nullptr);
  const QString stored = rs->field(QStringLiteral("OPERTIME")).Value().toString();
  // The stored text as a date and time: two-digit years by the program's window.
  const QLocale c = QLocale::c();
  // Qt reads a two-digit year as 19yy by default, so only its last two digits go on to FullYear:
  // 05/03/24 14:30:00 is first parsed as 5 March 1924, then rebuilt with FullYear(24). Text in the
  // twelve-hour form takes the second pattern, which has a full year.
  QDateTime at = c.toDateTime(stored, QStringLiteral("dd/MM/yy HH:mm:ss"));
  if (at.isValid())
    at =
        QDateTime(QDate(core::FullYear(at.date().year() % 100), at.date().month(), at.date().day()),
                  at.time());
  else
    at = c.toDateTime(stored, QStringLiteral("MM/dd/yyyy hh:mm AP"));
  // When neither pattern fits, the time is accepted only if the field still reads as it did before
  // the call; a changed text that can't be parsed holds the focus.
  if (!at.isValid()) return stored == before.toString();
  const QString iso = at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  if (iso != before.toString()) rs->field(QStringLiteral("OPERTIME")) = iso;
  return true;
}

void frmCCAreaVR::DBCombo1_Click(int row) {
  core::runProcedure(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
    const db::RecordsetPtr cat = DatCat->recordset();
    const db::RecordsetPtr rs = DatF->recordset();
    if (!cat || !cat->isOpen() || row < 0 || row >= cat->RecordCount() || !rs) return;
    // List rows count from 0 and record positions from 1, so row 0 is record 1. This relies on the
    // list showing the rows in the order of the DatCat query.
    cat->setAbsolutePosition(row + 1);
    const QString now = rs->field(QStringLiteral("TIPOCAT")).Value().toString();
    if (now.trimmed().size() > kCategoryText) {
      core::ListCard::showMessage(9);
      return;
    }
    // The plus sign comes before the first code too: an empty field and code ABCD give +ABCD. A
    // code already in the text is added again.
    rs->field(QStringLiteral("TIPOCAT")) =
        QString(now + QLatin1Char('+') + cat->field(QStringLiteral("TIPO")).Value().toString());
  });
}

// Removes the last category by length, without looking for the plus sign: five characters fit the
// sign and a four-character code. So +ABCD+EFGH becomes +ABCD, and a text of five characters or
// fewer becomes empty.
void frmCCAreaVR::Command2_Click() {
  const db::RecordsetPtr rs = DatF->recordset();
  if (!rs || rs->bof() || rs->eof()) return;
  const QString now = rs->field(QStringLiteral("TIPOCAT")).Value().toString().trimmed();
  if (now.isEmpty()) return;
  rs->field(QStringLiteral("TIPOCAT")) = now.left(std::max<qsizetype>(0, now.size() - 5));
}

void frmCCAreaVR::Combo2_LostFocus() {
  // An entry of the list goes in its stored form; a longer typed text is cut to the column.
  const QString text = ui::currentStored(Combo2);
  // MEDIA, with five characters, needs no cut. URGENTE has seven, so the box and PRIORITA both get
  // URGEN; without a current record only the box changes.
  if (text.size() < 6) return;
  Combo2->setEditText(text.left(5));
  const db::RecordsetPtr rs = DatF->recordset();
  if (rs && !rs->bof() && !rs->eof()) rs->field(QStringLiteral("PRIORITA")) = text.left(5);
}

void frmCCAreaVR::chooseCountry() {
  pickers::SeekXXXRs(QStringLiteral("Nazioni - Area Commerciale"), this, DatF->recordset());
}

// Both lookups pass the same window and recordset, so the lookup name alone tells the first agent
// from the second.
void frmCCAreaVR::chooseAgent(bool second) {
  pickers::SeekXXXRs(second ? QStringLiteral("Agenti Area-1") : QStringLiteral("Agenti Area"), this,
                     DatF->recordset());
}

// Esc unloads and then hides, while the Uscita tool only hides. Either way exec ends in
// DocDatAreaInfo, whose own Form_Unload call follows, so after Esc that call finds the form
// already unloaded.
void frmCCAreaVR::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Form_Unload();
    hide();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmCCAreaVR::closeEvent(QCloseEvent* event) {
  // The close box is refused: the dialog ends by its tool, by Esc or by its opener.
  if (!unloaded()) {
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

void frmCCAreaVR::unload() { core::ScaricaForm(QStringLiteral("frmCCAreaVR")); }

// The dialog is owned outside the lambda, and a return inside leaves only the lambda, so a failed
// category query still reaches Form_Unload and discard below. Inside, the edit state and the
// recordset must be set before exec, because showing the window triggers Form_Activate.
void DocDatAreaInfo(int mode, const db::RecordsetPtr& recordset, bool enabled) {
  auto dialog = std::make_unique<frmCCAreaVR>();
  core::runProcedure(QStringLiteral("Sect. DocDatAreaInfo()"), [&] {
    ui::Hourglass wait;
    core::formAperti().Add(dialog.get(), QStringLiteral("Seicentodie"));
    ui::SetTag(dialog.get(), QStringLiteral("Area Commerciale (Varie)"));
    dialog->setWindowTitle(core::DizionMsg(1380));
    dialog->OnOff->setText(enabled ? QStringLiteral("True") : QStringLiteral("False"));
    dialog->FrameV->setVisible(mode == 2);
    dialog->Command2->setVisible(mode != 2);
    if (mode == 2) dialog->resize(ui::TwipsToPixelsX(7580), ui::TwipsToPixelsY(4890));
    // The search also reaches the children of FrameV. OnOff is skipped because it holds the state
    // itself, and the XC boxes because Form_Activate handles them. A new input control follows the
    // edit state only if its name avoids the skipped prefixes.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
      const QString name = w->objectName();
      if (name.isEmpty() || name.startsWith(QLatin1String("ActiveBar")) ||
          name.startsWith(QLatin1String("Label")) || name.startsWith(QLatin1String("XC")) ||
          name == QLatin1String("OnOff") || name == QLatin1String("FrameV"))
        continue;
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
          qobject_cast<QComboBox*>(w) || qobject_cast<QPushButton*>(w))
        w->setEnabled(enabled);
    }
    // Declared in this scope so that the connection and the category rows are held until exec has
    // returned, since the list needs them while the dialog is open.
    db::ConnectionPtr cn;
    db::RecordsetPtr categories;
    if (core::ApriDBAdo(dialog.get(), dialog->DatCat,
                        core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
                        QStringLiteral("SELECT TIPO, NOTE FROM tbCategoria ORDER BY TIPO"), cn,
                        categories) != 0)
      return;
    dialog->DatF->setRecordset(recordset);
    core::DizionForm(4, QStringLiteral("frmCCAreaVR"), dialog.get(), QString());
    // The Hourglass object lasts until the lambda ends, so the normal pointer must be restored
    // here, before exec waits for the user.
    ui::restorePointer();
    dialog->exec();
  });
  dialog->Form_Unload();
  // Must run while the dialog still exists: the unique_ptr destroys it when the function ends, and
  // the list would keep a dangling pointer.
  core::formAperti().discard(QStringLiteral("Seicentodie"), dialog.get());
}

void registerDetailsDialog() { core::registerWindow<frmCCAreaVR>(QStringLiteral("frmCCAreaVR")); }

}  // namespace crm
