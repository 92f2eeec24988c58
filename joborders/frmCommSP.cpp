/*
 * Shows the one product of a job order or production quote in a modal sheet and writes what the
 * user types into two places. Most boxes work on the header recordset borrowed from the job-order
 * window, while pieces and unit price go to a note record opened here on a connection of its own.
 * VisSchedaProd drives the order of calls: construct, prepare, exec, save the note, read the
 * change mark, unload, delete. The constructor only names the columns behind the boxes; prepare
 * attaches the recordsets, so it must succeed before the sheet is shown. The change mark lives in
 * the window caption and is the sheet's message back to its caller.
 */
#include "joborders/frmCommSP.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "joborders/boxes.h"
#include "joborders/captions.h"
#include "joborders/commexplode.h"
#include "joborders/frmComm.h"
#include "joborders/frmVarieCosti.h"
#include "joborders/schema.h"
#include "office/docoffice.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

// Builds controls, bindings and handlers without touching a record. What depends on the kind of
// document or on the edit flag waits for prepare, because vrf_ still has its default here.
frmCommSP::frmCommSP(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCommSP"), QStringLiteral("Scheda Prodotto")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar1 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar1"));
  ui::Band* band = ActiveBar1->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(QStringLiteral("AggDat"),
                {.caption = QStringLiteral("Calc."),
                 .id = 1,
                 .description = QStringLiteral("Calcola Distinta Base da Commessa ..."),
                 .toolTip = QStringLiteral("Calcola Distinta Base da Commessa ...")});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita (Esc)"), .id = 2});
  connect(ActiveBar1, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  DatLista = new db::DataControl(this, QStringLiteral("DatLista"));
  for (db::DataControl* d : {DatMov, DatMovv, DatLista})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  // Text1 is a hidden carrier for the caller's year text, which yearSuffix reads. It is no field
  // of the sheet, so the change tracking and the enabling loop in prepare both leave it out.
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Text1->hide();
  auto label = [this](const char* name, const char* caption) {
    return ui::newLabel(this, QLatin1String(name), QString::fromUtf8(caption));
  };
  auto button = [this](const char* name, const char* toolTip) {
    auto* b = ui::newControl<QPushButton>(this, QLatin1String(name));
    b->setToolTip(QString::fromUtf8(toolTip));
    return b;
  };
  MaskEdBox1 = maskedBox(this, "MaskEdBox1", upperMask(15));
  MaskEdBox2 = maskedBox(this, "MaskEdBox2", upperMask(50));
  Text3 = ui::newControl<QLineEdit>(this, QStringLiteral("Text3"));
  MaskEdBox6 = maskedBox(this, "MaskEdBox6");
  Text4 = ui::newControl<QLineEdit>(this, QStringLiteral("Text4"));
  Text5 = ui::newControl<QLineEdit>(this, QStringLiteral("Text5"));
  MaskEdBox7 = maskedBox(this, "MaskEdBox7");
  MaskEdBox7->setToolTip(QStringLiteral("(Costo Reale o Medio Calcolato ...)"));
  MaskEdBox8 = maskedBox(this, "MaskEdBox8");
  MaskEdBox9 = maskedBox(this, "MaskEdBox9", QStringLiteral("##-##-##"));
  MaskEdBox9->setFormat(QStringLiteral("0#-##-##"));
  MaskEdBox10 = maskedBox(this, "MaskEdBox10");
  MaskEdBox10->setToolTip(QStringLiteral("(ricavati dal prodotto/distinta base)"));
  MaskEdBox11 = maskedBox(this, "MaskEdBox11");
  MaskEdBox11->setToolTip(QStringLiteral("(ricavato dal magazzino articoli)"));
  Label5 = label("Label5", "0,00");
  Label5->setToolTip(QStringLiteral("(Fatturato per Pezzi)"));
  Command1 = button("Command1", "Elenco Prodotti Semilavorati-Finiti");
  Command10 = button("Command10", "Elenco dei Costi Vari Aggiuntivi ...");
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));

  // These bindings are made while the data controls still have no recordset. The last two go to
  // DatLista, the sheet's own note record; the others go to DatMov and so to the caller's header.
  bindField(MaskEdBox1, DatMov, "CODPROD");
  bindField(MaskEdBox2, DatMov, "DESPROD");
  bindField(Text3, DatMov, "NOTEPROD");
  bindField(MaskEdBox6, DatMov, "QTAPROD");
  bindField(Text4, DatMov, "SCHEMA1");
  bindField(Text5, DatMov, "SCHEMA2");
  bindField(MaskEdBox7, DatMov, "COSTOMEDIO");
  bindField(MaskEdBox8, DatMov, "COSTIVARI");
  bindField(MaskEdBox9, DatMov, "DATASP");
  bindField(MaskEdBox10, DatLista, "PEZZI");
  bindField(MaskEdBox11, DatLista, "PREZZ_PROD");

  int row = 0;
  // The captions and the fields array run in parallel: entry i of one labels entry i of the other,
  // so a new row needs an entry in both and a higher loop bound. Label5 is absent because it shows
  // a computed value beside MaskEdBox11.
  const std::pair<const char*, const char*> captions[] = {
      {"Label1", "Codice Distinta Base"}, {"Label2", "Prodotto"},
      {"Label3", "Note varie"},           {"Label4", "Q.tà Richiesta"},
      {"Label6", "Schemi vari"},          {"Label7", "Elenco Materie Prime"},
      {"Label8", "Elenco Varie"},         {"Label9", "Data Prodotto"},
      {"Label10", "Pezzi/Ora-Min. ..."},  {"Label11", "Prezzo unitario"}};
  QWidget* fields[] = {MaskEdBox1, MaskEdBox2, Text3,      MaskEdBox6,  Text4,
                       MaskEdBox7, MaskEdBox8, MaskEdBox9, MaskEdBox10, MaskEdBox11};
  for (int i = 0; i < 10; ++i) {
    grid->addWidget(label(captions[i].first, captions[i].second), row, 0);
    grid->addWidget(fields[i], row, 1);
    // Text5, the two buttons and Label5 have no caption of their own; they share the row of the
    // box they belong to, in column 2.
    if (fields[i] == Text4) grid->addWidget(Text5, row, 2);
    if (fields[i] == MaskEdBox1) grid->addWidget(Command1, row, 2);
    if (fields[i] == MaskEdBox8) grid->addWidget(Command10, row, 2);
    if (fields[i] == MaskEdBox11) grid->addWidget(Label5, row, 2);
    ++row;
  }
  grid->addWidget(Image1, 0, 3, 4, 1, Qt::AlignTop);

  auto* frame = ui::newControl<QGroupBox>(this, QStringLiteral("Frame1"));
  frame->setTitle(QStringLiteral(" Industria 4.0 "));
  auto* f = new QGridLayout(frame);
  MaskEdBox3 = maskedBox(frame, "MaskEdBox3", upperMask(15));
  Command3 = button("Command3", "");
  // The button helper creates its widgets on the sheet, so the two buttons of the frame are moved
  // into it afterwards.
  Command3->setParent(frame);
  Text2 = ui::newControl<QLineEdit>(frame, QStringLiteral("Text2"));
  Text2->setReadOnly(true);
  Command2 = button("Command2", "");
  Command2->setParent(frame);
  MaskEdBox4 = maskedBox(frame, "MaskEdBox4");
  MaskEdBox5 = maskedBox(frame, "MaskEdBox5");
  f->addWidget(ui::newLabel(frame, QStringLiteral("Label12"),
                            QStringLiteral("Codice Materia Prima (Tecn. 4.0)")),
               0, 0);
  f->addWidget(MaskEdBox3, 0, 1);
  f->addWidget(Command3, 0, 2);
  f->addWidget(ui::newLabel(frame, QStringLiteral("Label13"), QStringLiteral("CNC")), 1, 0);
  f->addWidget(Text2, 1, 1);
  f->addWidget(Command2, 1, 2);
  f->addWidget(ui::newLabel(frame, QStringLiteral("Label14"), QStringLiteral("Parametro 1")), 2, 0);
  f->addWidget(MaskEdBox4, 2, 1);
  f->addWidget(ui::newLabel(frame, QStringLiteral("Label15"), QStringLiteral("Parametro 2")), 3, 0);
  f->addWidget(MaskEdBox5, 3, 1);
  // The ten fields leave row at 10, so the frame starts at row 4, just under the image in rows 0
  // to 3, and spans 10 - 4 = 6 rows, down to the last field.
  grid->addWidget(frame, 4, 3, row - 4, 1, Qt::AlignTop);

  // Any change typed into the sheet marks it; the numbers are checked as they are left.
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e != Text1) connect(e, &QLineEdit::textEdited, this, [this] { markChanged(); });
  // The flag is true for the two boxes of the note record, whose product Label5 shows; leaving one
  // of them recalculates the label.
  const std::tuple<ui::MaskEdBox*, const char*, bool> numbers[] = {
      {MaskEdBox6, "QTAPROD", false},
      {MaskEdBox7, "COSTOMEDIO", false},
      {MaskEdBox8, "COSTIVARI", false},
      {MaskEdBox10, "PEZZI", true},
      {MaskEdBox11, "PREZZ_PROD", true}};
  for (const auto& [b, column, note] : numbers) {
    // The handlers outlive both the loop and the array, so they capture plain copies by value and
    // no references to the loop's variables.
    ui::MaskEdBox* box = b;
    const QString col = QLatin1String(column);
    const bool onNote = note;
    // previous_ is shared by the five number boxes, which works because one box has the focus at a
    // time. It has to be taken on entry, before typing, or numberLeft would have nothing to
    // compare with.
    core::onGotFocus(
        box, [this, box] { previous_ = box->text(); }, core::FocusRun::Now);
    core::onLostFocus(box, [this, box, col, onNote] { numberLeft(box, col, onNote); });
  }
  core::onLostFocus(MaskEdBox9, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox9_Validate()"), [&] {
      // An empty date and a date the user did not modify are accepted as they stand. Otherwise a
      // zero from the check sends the focus back to the box, so the user stays on the date.
      if (MaskEdBox9->text().trimmed().isEmpty() || !MaskEdBox9->isModified()) return;
      if (core::VerifMaskData(MaskEdBox9, false, 1, false) == 0) MaskEdBox9->setFocus();
    });
  });
  connect(Command1, &QPushButton::clicked, this, [this] { ElabDistinta(*this); });
  connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

  // Form_Initialize
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(2, objectName(), this);
    core::ActBarIco(ActiveBar1, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit"),
                     QStringLiteral("AggDat,Calculate")},
                    0);
    core::ActBarIco(Command1, QString(), {QStringLiteral("Articles,Articles")}, 10);
    core::ActBarIco(Command10, QString(), {QStringLiteral("Item1,Item1")}, 12);
    core::ActBarIco(Command2, QString(), {QStringLiteral("Activity,Activity")}, 13);
    core::ActBarIco(Command3, QString(), {QStringLiteral("Articles,Articles")}, 10);
    // The product price and cost into the article are not offered.
    ActiveBar1->tool(core::kBand, QStringLiteral("AggDat"))->setEnabled(false);
  });
}

frmCommSP::~frmCommSP() = default;

// The last two characters of the year text select the yearly table: "2024" gives "24". A blank
// text falls back to the session's suffix.
QString frmCommSP::yearSuffix() const {
  const QString year = Text1->text().trimmed();
  return year.isEmpty() ? core::session().AnnoSuff : year.right(2);
}

// The test comes first so that repeated edits add the mark once. Code that writes to a record
// directly has to call this itself, since textEdited is emitted for typing and not for values set
// by the program.
void frmCommSP::markChanged() {
  if (!changed()) setWindowTitle(windowTitle() + QStringLiteral(" +++"));
}

// The caption is the sole store of the changed state, so setting a new window title after an edit
// would lose it.
bool frmCommSP::changed() const { return windowTitle().endsWith(QLatin1String("+++")); }

// Attaches the sheet to the caller's current record. caller_ and vrf_ are set before anything else
// because jobOrder() reads vrf_ at several points below. ok becomes true in the last step, so a
// body that ends earlier makes the method return false and VisSchedaProd does not show the sheet.
bool frmCommSP::prepare(frmComm& caller, const QString& vrf, const QString& yearText, bool edit) {
  caller_ = &caller;
  vrf_ = vrf;
  bool ok = false;
  core::runProcedure(QStringLiteral("Sect. VisSchedaProd()"), [&] {
    ui::Hourglass busy;
    // Replaces the whole caption, which is why it stands before any edit can have added the change
    // mark.
    setWindowTitle(core::DizionMsg(1378));
    Text1->setText(yearText);
    for (ui::MaskEdBox* b : {MaskEdBox7, MaskEdBox8, MaskEdBox11}) {
      // The format string is declared inside the loop so that each box hands GestNumDecD the same
      // starting marker and not the result left by the box before it.
      QString format = QStringLiteral("*");
      core::GestNumDecD(b, format);
      b->setFormat(format);
    }
    for (ui::MaskEdBox* b : {MaskEdBox6, MaskEdBox10}) {
      QString format = QStringLiteral("**");
      core::GestNumDecD(b, format);
      b->setFormat(format);
    }
    // These four fields are bound here and not in the constructor because they apply to job orders
    // alone, and the kind of document is not known until prepare has stored vrf_.
    if (jobOrder()) {
      core::SettaDataField(MaskEdBox3, QStringLiteral("CODMP"), edit, DatMov);
      core::SettaDataField(Text2, QStringLiteral("CNC0"), edit, DatMov);
      core::SettaDataField(MaskEdBox4, QStringLiteral("CNC01"), edit, DatMov);
      core::SettaDataField(MaskEdBox5, QStringLiteral("CNC02"), edit, DatMov);
      Command3->setEnabled(edit);
      Command2->setEnabled(edit);
    }
    // The caller's recordsets are used directly, so an edit here is an edit of the job-order
    // window's record. This must come before openNote, which takes the document number from
    // DatMov.
    DatMov->setRecordset(caller.DatMov->recordset());
    DatMovv->setRecordset(caller.DatMovv->recordset());
    // Without a note record MaskEdBox10 and MaskEdBox11 would have nothing to write to, so a
    // failure here ends the preparation.
    if (!openNote()) return;
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon15.jpg");
    core::VerifUDF(Image1, folder, file);
    // The company's captions of the job orders, where it gave one.
    const std::pair<int, const char*> custom[] = {{10, "Label4"}, {13, "Label3"}, {14, "Label6"},
                                                  {18, "Label7"}, {19, "Label8"}, {21, "Label9"},
                                                  {23, "Label1"}, {24, "Label2"}};
    for (const auto& [entry, name] : custom) {
      // A blank entry keeps the label's present text. For example, a text in entry 23 replaces the
      // caption of Label1, while a blank entry 24 leaves Label2 alone.
      const QString text = core::session().CampiComm[size_t(entry)];
      if (!text.trimmed().isEmpty())
        if (auto* l = findChild<QLabel*>(QLatin1String(name))) l->setText(text);
    }
    // Widgets in this list are skipped by the enabling loop. The raw-material and CNC controls
    // were dealt with above, and Command10 stays usable without the edit flag so that the costs
    // can still be looked at; Command10_Click then asks for them read-only.
    const QList<QWidget*> own{MaskEdBox3, MaskEdBox4, MaskEdBox5, Text2,
                              Command2,   Command3,   Command10};
    for (QWidget* w : findChildren<QWidget*>()) {
      if (own.contains(w) || qobject_cast<QLabel*>(w) || w == Text1) continue;
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w)) w->setEnabled(edit);
    }
    if (!jobOrder()) Command10->hide();
    // Needs the note record opened above; until now Label5 still shows its initial text.
    ElabVeriff();
    ok = true;
  });
  return ok;
}

// Finds the note record of the current document in the yearly table, or creates it, and hands it
// to DatLista. The connection is kept in cnLista_ because the recordset stays in use for the life
// of the sheet; unload closes both.
bool frmCommSP::openNote() {
  const db::RecordsetPtr head = DatMov->recordset();
  const QString key = head->field("NUMERO_DOC").Value().toString();
  const QString table = yearTable(QStringLiteral("tbListaNote"), yearSuffix());
  // Job orders and quotes share the table: a job order's note has a null or blank TIPO and a
  // quote's has 'P'. The filter keeps a job order and a quote with the same NUMERO_DOC from
  // picking up each other's note.
  const QString own = jobOrder() ? QStringLiteral(" AND (TIPO IS NULL OR TRIM(TIPO) = '')")
                                 : QStringLiteral(" AND TIPO = 'P'");
  db::RecordsetPtr rs;
  if (core::ApriDBAdo(this, DatLista, core::session().PathDitta + QStringLiteral("COMMESSE.mdf"),
                      QStringLiteral("SELECT * FROM ") + table +
                          QStringLiteral(" WHERE NUMERO_DOC = ") +
                          QString::number(key.toLongLong()) + own,
                      cnLista_, rs) != 0)
    return false;
  // A document without a note gets one at once. Its key, and TIPO for a quote, must be filled in
  // before Update, or the query above would not find the record the next time the sheet opens.
  if (rs->RecordCount() == 0) {
    int flag = 0;
    if (core::BlockDBAdo(2, rs, QString(), flag) != 0) return false;
    rs->field("NUMERO_DOC").setValue(key.toLongLong());
    if (!jobOrder()) rs->field("TIPO").setValue(QStringLiteral("P"));
    rs->Update();
    // Leaves the recordset on the row just added, so that the bound boxes show and edit that one.
    rs->MoveLast();
  }
  DatLista->setRecordset(rs);
  return true;
}

// Multiplies pieces by unit price: 12 pieces at 2.5 give 30. Null pieces count as 0, while a null
// price is skipped as a factor. Without a current note record the label keeps its text.
void frmCommSP::ElabVeriff() {
  core::runProcedure(QStringLiteral("Sect. ElabVeriff()"), [&] {
    const db::RecordsetPtr note = DatLista->recordset();
    if (!note || note->eof()) return;
    const QVariant pieces = note->field("PEZZI").Value();
    const QVariant price = note->field("PREZZ_PROD").Value();
    double value = pieces.isNull() ? 0.0 : pieces.toDouble();
    if (!price.isNull()) value *= price.toDouble();
    Label5->setText(core::Format(value, QStringLiteral("#,###.#0")));
  });
}

// Runs when a number box loses the focus. The numeric check and the change mark apply if the text
// differs from the one remembered on entry, so just passing through a box does not mark the sheet.
void frmCommSP::numberLeft(ui::MaskEdBox* box, const QString& column, bool note) {
  core::runProcedure(
      QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_Validate()"), [&] {
        if (box->text() != previous_) {
          core::VerifCampoNum(box, QStringLiteral("0"));
          markChanged();
        }
        // The quantity is tested on the record and outside the text comparison, so leaving the box
        // untouched also corrects it. A null reads as 0.0 too: both 0 and null become 1, and the
        // box is redrawn because the record was changed behind it.
        if (column == QLatin1String("QTAPROD")) {
          const db::RecordsetPtr head = DatMov->recordset();
          if (head && !head->eof() && head->field("QTAPROD").Value().toDouble() == 0.0) {
            head->field("QTAPROD").setValue(1);
            showBound(box);
          }
        }
        // Remembers the text after any correction, so that leaving again without typing is not
        // taken for a change.
        previous_ = box->text();
        if (note) ElabVeriff();
      });
}

// Commits the note if an edit is pending; EditMode 0 means there is none. Several exit paths call
// this one after another, and after a successful save the later calls find nothing to write.
void frmCommSP::saveNote() {
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    const db::RecordsetPtr note = DatLista->recordset();
    if (note && note->isOpen() && note->EditMode() != 0) note->Update();
  });
}

void frmCommSP::Command3_Click() {
  core::runProcedure(QStringLiteral("Sect. Command3_Click()"), [&] {
    // The picker works on the header recordset, so MaskEdBox3 has to be redrawn from the record
    // afterwards.
    pickers::SeekXXXRs(QStringLiteral("Codici Materia Prima"), this, DatMov->recordset());
    showBound(MaskEdBox3);
  });
}

// Chooses the folder where the file dialog opens. The first row of tbConfTech by SQZ decides:
// PATHCNC if it is filled, else PATHREAD. If both are blank, there is no row or the table cannot
// be opened, the session's shared folder is used.
void frmCommSP::Command2_Click() {
  core::runProcedure(QStringLiteral("Sect. Command2_Click()"), [&] {
    QString folder;
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(
            nullptr, nullptr, core::session().PathDitta + QStringLiteral("COMMESSE.mdf"),
            QStringLiteral("SELECT PATHREAD, PATHCNC FROM tbConfTech ORDER BY SQZ"), cn, rs) == 0 &&
        rs && !rs->eof()) {
      const QString cnc = rs->field("PATHCNC").Value().toString().trimmed();
      const QString read = rs->field("PATHREAD").Value().toString().trimmed();
      folder = !cnc.isEmpty() ? cnc : read;
    }
    // Both are closed before the dialog opens, so no connection is held while the user browses.
    if (rs) rs->Close();
    if (cn) cn->Close();
    if (folder.isEmpty()) folder = core::session().PathCondivisa;
    const QString path =
        office::DocApriFile(QStringLiteral("S"), QString(), QStringLiteral("Zumel"), folder, this);
    DatMov->recordset()->field("CNC0").setValue(path);
    showBound(Text2);
    markChanged();
  });
}

void frmCommSP::Command10_Click() {
  core::runProcedure(QStringLiteral("Sect. Command10_Click()"), [&] {
    const db::RecordsetPtr head = DatMov->recordset();
    // The costs open read-only when the sheet itself is, which shows in MaskEdBox8 being disabled,
    // or when the header's RUNDOC is not 0.
    const bool readOnly = !MaskEdBox8->isEnabled() || head->field("RUNDOC").Value().toInt() != 0;
    if (VisCostiVari(this, yearSuffix(), head->field("NUMERO_DOC").Value().toLongLong(), readOnly))
      markChanged();
    showBound(MaskEdBox8);
  });
}

// Writes the order's totals back to its product, in tbArticoli and in tbDist. The selling price is
// goods plus labour: TOTXXX 100 and TOTLXXX 40 give PREZZ_VEN1 140 in both tables, with COST_MAT
// 100 and COST_LAV 40 in the second. A blank product code, a sum of zero or less, or any answer
// but yes ends it before a connection is opened.
void frmCommSP::AggDat() {
  core::runProcedure(QStringLiteral("Sect. AggDat()"), [&] {
    const db::RecordsetPtr head = DatMov->recordset();
    const QString code = head->field("CODPROD").Value().toString().trimmed();
    auto info = [](const QString& text) {
      ui::Dialogs::msgBox(text, ui::vbInformation, QStringLiteral("Zumel"));
    };
    if (code.isEmpty()) {
      info(core::DizionMsg(459));
      MaskEdBox1->setFocus();
      return;
    }
    const double goods = head->field("TOTXXX").Value().toDouble();
    const double labour = head->field("TOTLXXX").Value().toDouble();
    if (goods + labour <= 0) {
      info(core::DizionMsg(145) + QStringLiteral(" (") + core::DizionMsg(944) +
           QStringLiteral(")"));
      return;
    }
    if (ui::Dialogs::msgBox(core::DizionMsg(461), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return;
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    const QString path = core::session().PathDitta + QStringLiteral("ARTICOLI.mdf");
    if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs) != 0) return;
    // Runs on every return below. It captures rs by reference and so closes the recordset rs holds
    // at that moment, followed by the connection.
    auto done = qScopeGuard([&] {
      if (rs && rs->isOpen()) rs->Close();
      if (cn) cn->Close();
    });
    rs = db::Recordset::create();
    // The typed code reaches the database as a value.
    rs->Open(
        QStringLiteral("SELECT CODICE, PREZZ_VEN1, DATA_ACQUI FROM tbArticoli WHERE CODICE = ?"),
        cn, db::adOpenKeyset, db::adLockOptimistic, {code});
    if (rs->eof()) {
      info(core::DizionMsg(253));
      return;
    }
    int flag = 0;
    core::BlockDBAdo(1, rs, QString(), flag);
    rs->field("PREZZ_VEN1").setValue(goods + labour);
    rs->field("DATA_ACQUI").setValue(core::session().DataLogin);
    rs->Update();
    // Closed by hand because rs is about to be replaced, and the guard sees nothing but the
    // recordset it holds at the end.
    rs->Close();
    rs = db::Recordset::create();
    rs->Open(
        QStringLiteral(
            "SELECT CODICE, PREZZ_VEN1, COST_MAT, COST_LAV, DATAU FROM tbDist WHERE CODICE = ?"),
        cn, db::adOpenKeyset, db::adLockOptimistic, {code});
    if (rs->eof()) {
      info(core::DizionMsg(253));
      return;
    }
    core::BlockDBAdo(1, rs, QString(), flag);
    rs->field("PREZZ_VEN1").setValue(goods + labour);
    rs->field("COST_MAT").setValue(goods);
    rs->field("COST_LAV").setValue(labour);
    rs->field("DATAU").setValue(core::session().DataLogin);
    rs->Update();
    info(core::DizionMsg(43));
  });
}

void frmCommSP::toolClick(const QString& tool) {
  core::runTool(tool,
                {{"Stampa", [this] { printImage(); }},
                 {"AggDat", [this] { AggDat(); }},
                 {"Uscita",
                  [this] {
                    // hide() does not pass through closeEvent, so this way out asks no
                    // confirmation and has to save the note itself.
                    saveNote();
                    hide();
                  }}},
                QStringLiteral("Sect. ActiveBar1_ToolClick()"));
}

void frmCommSP::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // The box being typed in is left first, so that its value is checked and kept.
    if (focusWidget()) focusNextChild();
    cancel();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// byKey_ tells closeEvent that the user left on purpose, so that it skips the confirmation.
void frmCommSP::cancel() {
  byKey_ = true;
  close();
}

// Asks for confirmation when a visible sheet is closed other than through cancel, for instance
// from the title bar. A refusal ignores the event and leaves sheet and note as they are.
void frmCommSP::closeEvent(QCloseEvent* event) {
  if (!byKey_ && isVisible() && !leavingConfirmed()) {
    event->ignore();
    return;
  }
  // Reset so that a later close from the title bar asks again.
  byKey_ = false;
  saveNote();
  hide();
  core::DesignedWindow::closeEvent(event);
}

// Releases what the sheet holds. The two recordsets of the caller are detached and not closed,
// because the job-order window goes on using them; the note and its connection belong to the sheet
// and are closed, recordset first, after the pending edit is saved.
void frmCommSP::unload() {
  saveNote();
  DatMov->setRecordset(nullptr);
  DatMovv->setRecordset(nullptr);
  if (db::RecordsetPtr note = DatLista->recordset(); note && note->isOpen()) note->Close();
  if (cnLista_) cnLista_->Close();
}

void VisSchedaProd(frmComm& caller, const QString& vrf, const QString& yearText, bool edit) {
  auto* sheet = new frmCommSP(&caller);
  // The sheet is still read after exec and is deleted below, so Qt must not delete it on closing.
  sheet->setAttribute(Qt::WA_DeleteOnClose, false);
  if (sheet->prepare(caller, vrf, yearText, edit)) {
    sheet->exec();
    sheet->saveNote();
    if (sheet->changed()) caller.productSheetChanged();
  }
  // Reached also when prepare failed, since by then recordsets or the note's connection may
  // already be attached.
  sheet->Form_Unload();
  delete sheet;
}

}  // namespace joborders
