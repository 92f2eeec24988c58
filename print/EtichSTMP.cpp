/*
 * Drives the label printing window: it picks paper, layout and printer, says which records to
 * print, and starts a preview or a print run. ElabEtcStmp() prepares it by opening the
 * configuration tables, keeping the layouts that suit the caller's code and copying the caller's
 * rows into this workstation's article list. Choosing a layout resets the other boxes to what its
 * kind allows, and the records then come from a single code, an Sql condition or the work list
 * window. Preview and print both end in ElabStamp(), which reads the window through the small
 * accessors near the end. The caller's code sits in the Tag of Frame1, and several methods behave
 * differently for job order callers because of it.
 */
#include "print/EtichSTMP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "pickers/docnote.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSeekX1.h"
#include "pickers/frmSqlA.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/EtichElencoA.h"
#include "print/elabprvw.h"
#include "print/labeltables.h"
#include "print/pdfdriver.h"
#include "print/printers.h"

namespace print {

namespace db = platform::db;
namespace pp = platform::print;
namespace ui = platform::ui;

namespace {

const char* const kLabelTag = "Stampa Etichette";

// True when the cursor stands on a row whose fields can be read.
bool esHasRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }
// True when there are rows, even if the cursor has run past the last one.
bool esHasRows(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !(rs->bof() && rs->eof());
}
// A null column gives an empty string, and blanks at both ends are dropped. The recordset must
// stand on a row.
QString esText(const db::RecordsetPtr& rs, const char* column) {
  const QVariant v = rs->field(column).Value();
  return v.isNull() ? QString() : v.toString().trimmed();
}
void esInfo(const QString& text) { ui::Dialogs::msgBox(text, ui::vbOKOnly + ui::vbInformation); }

// The installed printer entry of the current printer (a default entry when it is not listed).
pp::PrinterEntry esCurrentEntry() {
  const QString name = pp::currentPrinter().DeviceName();
  for (const pp::PrinterEntry& e : pp::printers())
    if (e.deviceName == name) return e;
  return pp::PrinterEntry{};
}

// The caller's table of the layouts: the document rows table a caller's layouts print from.
QString esCallerTable(int code) {
  // ElabEtcStmp() asks only for codes above 5, so code 6 is among those that the default serves.
  switch (code) {
    case 7:
      return QStringLiteral("tbMovvOF");
    case 3000:
      return QStringLiteral("tbComm");
    case 3001:
      return QStringLiteral("tbPrvv");
    default:
      return QStringLiteral("tbMovvOC");
  }
}

}  // namespace

EtichSTMP::EtichSTMP(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("EtichSTMP"),
                           QStringLiteral("Stampa Etichette")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Orientamento"),
                {.id = 0,
                 .type = ui::ToolType::Check,
                 .toolTip = QStringLiteral("Stampa verticale/orrizzontale")});
  band->addTool(QStringLiteral("RC"), {.caption = QStringLiteral("Rg/Col"),
                                       .id = 4,
                                       .toolTip = QStringLiteral("Stampa da Riga/Colonna")});
  band->addTool(QStringLiteral("Proprietà"), {.caption = QString::fromUtf8("Proprietà"),
                                              .id = 3,
                                              .toolTip = QStringLiteral("Proprietà periferica")});
  band->addTool(QStringLiteral("Info Etichetta"), {.id = 6});
  band->addTool(QStringLiteral("Anteprima"), {.caption = QStringLiteral("Anteprima"), .id = 1});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 2});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 5, .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { runTool(name); });

  Frame1 = new QGroupBox(QStringLiteral(" Scelta Configurazioni "), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  layout->addWidget(Frame1);
  auto* choice = new QGridLayout(Frame1);
  Combo1 = ui::newControl<QComboBox>(Frame1, QStringLiteral("Combo1"));
  // The entries 1 to 10 are values of TIPOCONF, which Combo1_Click() looks up in the paper table.
  // An entry without a row there brings a message.
  for (int i = 1; i <= 10; ++i) Combo1->addItem(QString::number(i));
  MaskEdBox1 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox1"));
  Combo3 = ui::newControl<QComboBox>(Frame1, QStringLiteral("Combo3"));
  MaskEdBox8 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox8"));
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox8}) b->setMaxLength(20);
  Text2 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text2"));
  Text6 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text6"));
  Combo2 = ui::newControl<QComboBox>(Frame1, QStringLiteral("Combo2"));
  Label6 = ui::newLabel(Frame1, QStringLiteral("Label6"), QStringLiteral("Quantità"));
  MaskEdBox2 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setMask(QStringLiteral("#####"));
  MaskEdBox2->setPromptChar(QLatin1Char(' '));
  MaskEdBox2->setToolTip(QStringLiteral("Q.tà per Singola Etichetta"));
  MaskEdBox3 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox3"));
  // Six places; selectDocumentBox() selects the same number, so the two must change together.
  MaskEdBox3->setMask(QStringLiteral("######"));
  MaskEdBox3->setPromptChar(QLatin1Char(' '));
  MaskEdBox3->setToolTip(QStringLiteral("Rif. Documento ..."));
  Text1 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text1"));
  Text3 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text3"));
  Command3 = ui::newControl<QPushButton>(Frame1, QStringLiteral("Command3"));
  Command3->setToolTip(QStringLiteral("Singola anagrafica o stringa Sql"));
  Command4 = ui::newControl<QPushButton>(Frame1, QStringLiteral("Command4"));
  Command4->setText(QStringLiteral("Elenco"));
  Command4->setToolTip(QStringLiteral("Elenco di anagrafiche (preselezionate ...)"));
  Text4 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text4"));
  Text5 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text5"));
  Text4->setText(QStringLiteral("1"));
  Text5->setText(QStringLiteral("1"));
  // The counter goes up in the last cell placed on each line, so a new control must go before the
  // cell that carries "row++" or take that increment over.
  int row = 0;
  choice->addWidget(ui::newLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Tipo Carta")),
                    row, 0);
  choice->addWidget(Combo1, row, 1);
  choice->addWidget(MaskEdBox1, row++, 2);
  choice->addWidget(
      ui::newLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Tipo Etichetta")), row, 0);
  choice->addWidget(Combo3, row, 1);
  choice->addWidget(MaskEdBox8, row++, 2);
  choice->addWidget(Text2, row, 1);
  choice->addWidget(Text6, row++, 2);
  choice->addWidget(
      ui::newLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("Dispositivo periferico")), row,
      0);
  choice->addWidget(Combo2, row++, 1, 1, 2);
  choice->addWidget(Label6, row, 0);
  choice->addWidget(MaskEdBox2, row, 1);
  choice->addWidget(MaskEdBox3, row++, 2);
  choice->addWidget(
      ui::newLabel(Frame1, QStringLiteral("Label5"), QStringLiteral("Istruzione Sql (opzionale)")),
      row, 0);
  choice->addWidget(Text1, row++, 1, 1, 2);
  choice->addWidget(Text3, row, 0);
  choice->addWidget(Command3, row, 1);
  choice->addWidget(Command4, row++, 2);
  choice->addWidget(Text4, row, 1);
  choice->addWidget(Text5, row++, 2);

  Label4 = ui::newLabel(this, QStringLiteral("Label4"), QStringLiteral("Opzioni Operative:"));
  layout->addWidget(Label4);
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Stampa Elenco"));
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Solo Articoli"));
  Check3 = ui::newCheckBox(this, QStringLiteral("Check3"), QStringLiteral("Stampa Allegato"));
  Check4 = ui::newCheckBox(this, QStringLiteral("Check4"), QStringLiteral("Stampa Fronte/Retro"));
  Check5 = ui::newCheckBox(this, QStringLiteral("Check5"),
                           QStringLiteral("Pausa per ogni etichetta stampata ..."));
  for (QCheckBox* c : {Check1, Check2, Check3, Check4, Check5}) layout->addWidget(c);

  Frame2 = new QGroupBox(QStringLiteral(" Risultati elaborativi di stampa "), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  layout->addWidget(Frame2);
  auto* results = new QGridLayout(Frame2);
  Label13 = ui::newLabel(Frame2, QStringLiteral("Label13"), QStringLiteral("0"));
  Label14 = ui::newLabel(Frame2, QStringLiteral("Label14"), QStringLiteral("0"));
  Label15 = ui::newLabel(Frame2, QStringLiteral("Label15"), QStringLiteral("0"));
  const char* captions[] = {"Record di database", "Numero etichette", "Numero pagine stampate"};
  // Matched by index with the captions, which become Label16 to Label18. setCounters() fills these
  // three.
  QLabel* counters[] = {Label13, Label14, Label15};
  for (int i = 0; i < 3; ++i) {
    results->addWidget(
        ui::newLabel(Frame2, QStringLiteral("Label%1").arg(16 + i), QLatin1String(captions[i])), i,
        0);
    results->addWidget(counters[i], i, 1);
  }
  LabelCheck = ui::newLabel(this, QStringLiteral("LabelCheck"), QString());
  layout->addWidget(LabelCheck);
  // Hidden and kept out of the layout, so it takes no room in the window.
  Barcode1 = ui::newLabel(this, QStringLiteral("Barcode1"), QString());
  Barcode1->hide();
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  layout->addWidget(Image1);

  DatEtic = new db::DataControl(this, QStringLiteral("DatEtic"));
  DatEticc = new db::DataControl(this, QStringLiteral("DatEticc"));
  DatCarta = new db::DataControl(this, QStringLiteral("DatCarta"));
  DatBC = new db::DataControl(this, QStringLiteral("DatBC"));
  for (db::DataControl* d : {DatEtic, DatEticc, DatCarta, DatBC}) labelDataErrors(this, d);
  // The boxes write into the current row of their data control. Ticking Check2, Check3 or Check4
  // therefore edits the stored layout, and savePendingLayout() has to write that edit before the
  // row is left.
  ui::FieldBinding::bind(MaskEdBox1, DatCarta, QStringLiteral("DESCRCONF"));
  ui::FieldBinding::bind(MaskEdBox8, DatEtic, QStringLiteral("DESCRCONF"));
  ui::FieldBinding::bind(Check2, DatEtic, QStringLiteral("SOLOART"));
  ui::FieldBinding::bind(Check3, DatEtic, QStringLiteral("STMPALL"));
  ui::FieldBinding::bind(Check4, DatEtic, QStringLiteral("STMPFR"));

  // activated is emitted for a choice made by the user and not for setCurrentIndex(). Code that
  // sets an index must call the matching method itself, as ElabEtcStmp() does. In the same way
  // clicked on Check4 is not emitted by setChecked().
  connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
  connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
  connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
  connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  core::onLostFocus(MaskEdBox2, [this] { MaskEdBox2_LostFocus(); });
  core::onLostFocus(MaskEdBox3, [this] { MaskEdBox3_LostFocus(); });

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Orientamento,File"), QStringLiteral("RC,Legend"),
                     QStringLiteral("Proprietà,Edit"), QStringLiteral("Info Etichetta,Default"),
                     QStringLiteral("Anteprima,Preview"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(Command3, QString(), {QStringLiteral(",Edit")}, 5);
    pickers::loadDialogPicture(Image1, QStringLiteral("Icon42.bmp"));
  });
}

// Ends the focus handlers while the window is still whole. The boxes are deleted later, by the
// base class, and a loss of focus at that point would call a method of an object already
// destroyed.
EtichSTMP::~EtichSTMP() { core::endFocusHandlers(this); }

ui::Tool* EtichSTMP::tool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}

// Gives 0 until ElabEtcStmp() has set the Tag.
int EtichSTMP::callerCode() const { return Frame1->property("Tag").toInt(); }

bool EtichSTMP::jobOrderCaller() const {
  const int code = callerCode();
  return code == 3000 || code == 3001;
}

bool EtichSTMP::hasLayout() const { return esHasRow(DatEtic->recordset()); }

// The result -1 means that no layout is current; a null TIPODB reads as 0. Command3_Click() and
// Command4_Click() rely on the negative value to do nothing.
int EtichSTMP::layoutKind() const {
  return hasLayout() ? DatEtic->recordset()->field("TIPODB").Value().toInt() : -1;
}

// To be called before the cursor leaves the layout row. Without an edit in progress it does
// nothing.
void EtichSTMP::savePendingLayout() {
  const db::RecordsetPtr rs = DatEtic->recordset();
  if (rs && rs->isOpen() && rs->EditMode() != db::adEditNone)
    DatEtic->attempt([&] { rs->Update(); });
}

// ---- opening --------------------------------------------------------------------------------

void ElabEtcStmp(EtichSTMP& w, int code, const db::RecordsetPtr& records, QWidget* main,
                 const QString& caption) {
  // Names the phase in progress and ends up in the error message, so it is set before the work it
  // describes.
  QString step = QStringLiteral("Starting ...");
  db::ConnectionPtr listCn;
  try {
    ui::Hourglass hourglass;
    w.setProperty("Tag", QLatin1String(kLabelTag));
    w.setWindowTitle(caption);
    w.Frame1->setProperty("Tag", code);
    // The front/back box keeps the printer as it is while the window loads.
    w.Check4->setProperty("Tag", QStringLiteral("X"));

    step = QStringLiteral("Opening db(s) ...");
    const QString path = core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
    db::RecordsetPtr rs;
    struct Source {
      db::DataControl* data;
      const char* sql;
    };
    // The four data controls share the connection w.cn_. The layout fields are opened with a
    // condition that no row meets, since Combo3_Click() loads those of the chosen layout. The full
    // layout list opened here is replaced below by the filtered one. If one table cannot be
    // opened, the preparation ends there.
    for (const Source& s : {Source{w.DatCarta, "SELECT * FROM tbEtCarta ORDER BY TIPOCONF"},
                            Source{w.DatEtic, "SELECT * FROM tbEtEtic ORDER BY SQZ"},
                            Source{w.DatEticc, "SELECT * FROM tbEtEticc WHERE 1 = 0"},
                            Source{w.DatBC, "SELECT * FROM tbEtBC ORDER BY ID"}})
      if (core::ApriDBAdo(&w, s.data, path, QLatin1String(s.sql), w.cn_, rs) != 0) return;

    w.Combo1->setCurrentIndex(0);
    // Called directly because setting the index does not emit activated.
    w.Combo1_Click();
    w.Text4->setText(QStringLiteral("1"));
    w.Text5->setText(QStringLiteral("1"));
    // For callers 3000 and 3001, Combo1_Click() and Combo3_Click() leave the box disabled.
    if (code > 2999) w.MaskEdBox2->setEnabled(false);

    step = QStringLiteral("Verifing configuration ...");
    QString sql = QStringLiteral("SELECT * FROM tbEtEtic WHERE TIPODB = ?");
    QVariantList params;
    // Codes up to 5 are themselves the TIPODB to look for. Higher codes stand for documents,
    // TIPODB 4, narrowed by database and table. Code 7 asks for paths ending in MOVIMENT.MDF and
    // the table tbMovvOF exactly; code 3001 asks for COMMESSE.MDF and tables beginning with
    // tbPrvv. Code 3 asks simply for TIPODB = 3.
    if (code > 5) {
      params << 4;
      if (code <= 7) {
        sql += QStringLiteral(" AND PATHFILE LIKE ? AND TBFILE = ?");
        params << QStringLiteral("%MOVIMENT.MDF") << esCallerTable(code);
      } else {
        sql += QStringLiteral(" AND PATHFILE LIKE ? AND TBFILE LIKE ?");
        params << QStringLiteral("%COMMESSE.MDF") << QString(esCallerTable(code) + u'%');
      }
    } else {
      params << code;
    }
    sql += QStringLiteral(" ORDER BY SQZ");
    auto layouts = db::Recordset::create();
    // Opened for editing, because the bound boxes write into these rows.
    layouts->Open(sql, w.cn_, db::adOpenKeyset, db::adLockOptimistic, params);
    w.DatEtic->setRecordset(layouts);
    // Without a suitable layout there is nothing to print with. The normal pointer comes back
    // before the message, and the window closes without having been shown.
    if (!esHasRows(layouts)) {
      ui::restorePointer();
      esInfo(core::DizionMsg(28));
      w.close();
      return;
    }

    step = QStringLiteral("Settings Controls ...");
    w.Combo3->clear();
    for (layouts->MoveFirst(); !layouts->eof(); layouts->MoveNext())
      w.Combo3->addItem(esText(layouts, "TIPOCONF"));
    // From here on Check4_Click() acts on the printer again.
    w.Check4->setProperty("Tag", QString());
    layouts->MoveFirst();
    // Taken from the first layout, the one selected just below. It decides which document rows are
    // copied, and a later change of layout does not copy them again.
    const bool soloArt = layouts->field("SOLOART").Value().toInt() != 0;
    w.Combo3->setCurrentIndex(0);
    w.Combo3_Click();
    // Has to follow Combo3_Click(), which unticks this box for callers other than 3000 and 3001.
    w.Check1->setChecked(true);
    w.Check2->setEnabled(true);
    w.Check3->setEnabled(true);

    // This workstation's article list is filled anew from the caller's rows.
    const QString workstation = labelWorkstation();
    // The list is written over a connection of its own, to the same database as the layouts.
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, path, QString(), listCn, none) != 0) return;
    // The workstation's own work list, whose rows no lock procedure locks.
    listCn->Execute(QStringLiteral("DELETE FROM tbEtElencoA WHERE POSTAZIONE = ?"), {workstation});

    // Code 3 hands over at most one article and needs no document number. For the other codes an
    // empty recordset still shows the window, with the article list already emptied.
    if (code != 3) {
      if (!esHasRows(records)) {
        core::VisFinest(main, &w, 0);
        w.Form_Activate();
        return;
      }
      records->MoveFirst();
      // Set after Combo3_Click(), which puts "0" here for document layouts of callers other than
      // 3000 and 3001.
      w.MaskEdBox3->setText(records->field("NUMERO_DOC").Value().toString());
    }

    step = QStringLiteral("Final operations ...");
    // Six values are bound and RUN is fixed at 1, so each copied row starts out marked for
    // printing. Both branches below must pass their values in this order.
    const QString insert = QStringLiteral(
        "INSERT INTO tbEtElencoA (POSTAZIONE, NUMERO, CODICE, DESCRIZION, QUANTITA, SQZ1, RUN) "
        "VALUES (?, ?, ?, ?, ?, ?, 1)");
    db::TransactionScope tx(listCn);
    {
      if (code == 3) {
        // One row from the caller's current record, with quantity 1 and a null SQZ1.
        if (esHasRow(records))
          listCn->Execute(insert, {workstation, records->field("NUMERO").Value(),
                                   records->field("CODICE").Value(),
                                   records->field("DESCRIZION").Value(), 1, QVariant()});
      } else {
        for (records->MoveFirst(); !records->eof(); records->MoveNext()) {
          const QVariant run = records->field("RUN").Value();
          // A null quantity converts to 0, and the test below then drops the row.
          const double quantity = records->field("QUANTITA1").Value().toDouble();
          const QString codice = esText(records, "CODICE");
          // Rows whose RUN is already set, whose quantity is 0 or whose code is blank are left
          // out. A row with RUN 0, quantity 2.5 and code A1 is copied with quantity 2.5; the same
          // row with RUN 1 is not.
          if (run.toInt() != 0 || quantity == 0 || codice.isEmpty()) continue;
          // When the first layout is for articles only, rows with NUMERO 0 or null are left out as
          // well.
          if (soloArt && records->field("NUMERO").Value().toLongLong() == 0) continue;
          listCn->Execute(
              insert,
              {workstation, records->field("NUMERO").Value(), records->field("CODICE").Value(),
               records->field("DESCRIZION").Value(), quantity, records->field("SQZ").Value()});
        }
        // Leaves the caller's recordset on its first row and not at eof.
        records->MoveFirst();
      }
      // Reached only when every insert went through; an exception on the way skips it and goes to
      // the handler below.
      tx.commit();
    }

    // Stays 0 when there is no main window or it has no Check1; a ticked box there gives 1.
    int position = 0;
    if (main)
      if (auto* option = main->findChild<QCheckBox*>(QStringLiteral("Check1")))
        position = option->isChecked() ? 1 : 0;
    core::VisFinest(main, &w, position);
    // The activation event may have done this work already, or may come later. Form_Activate()
    // runs its body once, so the order does not matter.
    w.Form_Activate();
  } catch (const std::exception& e) {
    ui::restorePointer();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabEtcStmp() - ") + step);
  }
}

// ---- window events --------------------------------------------------------------------------

void EtichSTMP::activate() { Form_Activate(); }

void EtichSTMP::Form_Activate() {
  // Runs once per window. The flag is set before the work starts, so an activation that arrives
  // meanwhile, or after a failure, does not start it again.
  if (activated_ || unloaded()) return;
  activated_ = true;
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    StampPredefC(1, Combo2);
    DriverAnteprima(drivers_);
    // Kept so that unload() can give the printer back the setting it had before Check4 changed it.
    savedDuplex_ = pp::currentPrinter().Duplex();
  });
}

void EtichSTMP::unload() {
  core::runProcedure(QStringLiteral("Sect. Form_QueryUnload()"), [&] {
    savePendingLayout();
    // savedDuplex_ holds a value read from the printer only after the activation, hence the test
    // of the flag. The printer is set only when its value differs.
    if (activated_ && pp::currentPrinter().Duplex() != savedDuplex_)
      pp::currentPrinter().setDuplex(savedDuplex_);
  });
  ui::restorePointer();
}

void EtichSTMP::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // The keys take the same road as the tools, so a key pressed during a run is turned away by
    // the check in runTool().
    case Qt::Key_F7:
      runTool(QStringLiteral("Anteprima"));
      return;
    case Qt::Key_F8:
      runTool(QStringLiteral("Stampa"));
      return;
    case Qt::Key_Escape:
      close();
      return;
    default:
      core::DesignedWindow::keyPressEvent(event);
  }
}

void EtichSTMP::runTool(const QString& name) {
  const bool printing = name == QLatin1String("Anteprima") || name == QLatin1String("Stampa");
  ui::Tool* preview = tool(QStringLiteral("Anteprima"));
  ui::Tool* print = tool(QStringLiteral("Stampa"));
  if (printing) {
    // Both tools are disabled while a run is on, so a second click or key that is handled in the
    // middle of it returns here. One run at a time also keeps preview_ true to the run it belongs
    // to.
    if (!preview->enabled() || !print->enabled()) return;
    preview->setEnabled(false);
    print->setEnabled(false);
  }
  // Exceptions end here, so the tools are switched on again below after a failed run too.
  try {
    if (name == QLatin1String("Orientamento")) Orientamento_Click();
    if (name == QLatin1String("RC")) RC_Click();
    if (name == QStringLiteral("Proprietà")) Proprieta_Click();
    if (name == QLatin1String("Info Etichetta")) InfoEtichetta_Click();
    if (name == QLatin1String("Anteprima")) Anteprima();
    if (name == QLatin1String("Stampa")) Stampa_Click();
    if (name == QLatin1String("Uscita")) {
      ui::restorePointer();
      // The window may delete itself on closing. For this name printing is false, so the code
      // below does not touch the tools again.
      close();
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  if (printing) {
    preview->setEnabled(true);
    print->setEnabled(true);
  }
}

// ---- paper, layout, printer -----------------------------------------------------------------

void EtichSTMP::Combo1_Click() {
  core::runProcedure(QStringLiteral("Sect. Combo1_Click()"), [&] {
    // Puts DatCarta on the row of the chosen paper. That row is what RC_Click() takes its limits
    // from and what paperRow() hands to the run.
    const QString text = Combo1->currentText().trimmed();
    if (text.isEmpty()) return;
    ui::Hourglass hourglass;
    const db::RecordsetPtr rs = DatCarta->recordset();
    if (!rs || !rs->isOpen()) return;
    if (esHasRows(rs)) {
      // The search goes on from the current row, so it starts from the first one; otherwise a
      // paper before the current row would be missed. The leading number alone enters the
      // condition. A search without a match leaves no current row, which the next test detects.
      rs->MoveFirst();
      rs->Find(QStringLiteral("TIPOCONF = ") + QString::number(core::leadingNumber(text)));
    }
    // A paper that is not found is reported, but the method goes on and still sets the copies box.
    if (!esHasRow(rs)) {
      ui::restorePointer();
      esInfo(core::DizionMsg(10) + QStringLiteral(" [Combo1_Click()]"));
    }
    if (!jobOrderCaller()) MaskEdBox2->setEnabled(true);
  });
}

void EtichSTMP::Combo3_Click() {
  // Makes the chosen layout current, resets the boxes that depend on it and loads its fields. The
  // order counts: the pending edit is saved first, then the cursor moves, then the defaults are
  // set, and last the kind of layout changes them.
  QString step = QStringLiteral("Searching Label Type ...");
  try {
    const QString text = Combo3->currentText().trimmed();
    if (text.isEmpty()) return;
    ui::Hourglass hourglass;
    // The boxes write into the current row, so an edit of the old layout is written before the
    // cursor moves away from it.
    savePendingLayout();
    const db::RecordsetPtr rs = DatEtic->recordset();
    if (esHasRows(rs)) {
      rs->MoveFirst();
      rs->Find(QStringLiteral("TIPOCONF = ") + QString::number(core::leadingNumber(text)));
    }
    if (!esHasRow(rs)) {
      ui::restorePointer();
      esInfo(core::DizionMsg(10) + QStringLiteral(" [Combo3_Click]"));
      return;
    }

    step = QStringLiteral("Settings definition ...");
    // Defaults for each kind of layout. The branches below change only what differs, so a value
    // left out of them stays as set here.
    Label6->setText(core::DizionMsg(1218));
    MaskEdBox2->setText(QStringLiteral("1"));
    MaskEdBox3->hide();
    Text1->setEnabled(true);
    Text1->clear();
    Text2->clear();
    Text6->clear();
    Text3->clear();
    Command3->setEnabled(true);
    Check4->setEnabled(false);
    Check5->setEnabled(false);
    const int kind = rs->field("TIPODB").Value().toInt();
    // Kinds 0 to 2 are counterparties. Suppliers, kind 2, show "Clienti" too, as both are read
    // from the CLIENTI catalog.
    if (kind <= 2) {
      Text2->setText(QStringLiteral("Clienti"));
    } else if (kind == 3) {
      Text2->setText(QStringLiteral("Articoli"));
    } else if (kind == 4) {
      QString pathfile = esText(rs, "PATHFILE");
      // A path whose second character is not a colon has no drive, and the session's network unit
      // is put before it. With unit F, \DATI\MOVIMENT.MDF becomes F:\DATI\MOVIMENT.MDF, while a
      // path beginning with C: stays as it is. The size is tested first because an empty or
      // one-letter path has no second character.
      if (pathfile.size() < 2 || pathfile.at(1) != u':')
        pathfile = core::session().UnitaRete + u':' + pathfile;
      Text2->setText(pathfile);
      if (!rs->field("TBFILE").Value().isNull()) Text6->setText(esText(rs, "TBFILE"));
      Label6->setText(core::DizionMsg(1219));
      MaskEdBox2->setText(QStringLiteral("0"));
      MaskEdBox3->show();
      // Callers 3000 and 3001 keep the document number they came with, even when the layout is
      // changed.
      if (!jobOrderCaller()) MaskEdBox3->setText(QStringLiteral("0"));
      Text1->clear();
      Text1->setEnabled(false);
      Command3->setEnabled(false);
      Check2->setEnabled(true);
      Check4->setEnabled(true);
      Check5->setEnabled(true);
    }

    step = QStringLiteral("List fields ...");
    // The fields belong to the layout through the same TIPOCONF. DatEticc must be loaded again at
    // each change, or a run would use the fields of the layout chosen before.
    QString condition = QStringLiteral("TIPOCONF = ") + QString::number(core::leadingNumber(text));
    QString order = QStringLiteral("SQZ");
    core::QueryDB2(DatEticc, QStringLiteral("tbEtEticc"), condition, order);
    if (!jobOrderCaller()) {
      MaskEdBox2->setEnabled(true);
      // A new layout drops the use of the work list, except for callers 3000 and 3001.
      // ElabEtcStmp() ticks the box again after its own call.
      Check1->setChecked(false);
    }
  } catch (const std::exception& e) {
    ui::restorePointer();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Combo3_Click() - ") + step);
  }
}

void EtichSTMP::Combo2_Click() {
  core::runProcedure(QStringLiteral("Sect. Combo2_Click()"), [&] {
    pp::Printer& printer = pp::currentPrinter();
    // Choosing the printer already in use leaves it alone, with the settings made for it.
    if (shortPrinterName(printer.DeviceName()) == Combo2->currentText()) return;
    const QList<pp::PrinterEntry> list = pp::printers();
    const int index = Combo2->currentIndex();
    // The position in the box is used as the position in the list of installed printers, so the
    // box must be filled in that order. The bounds cover an empty selection and a list that has
    // become shorter.
    if (index >= 0 && index < list.size()) printer.select(list[index]);
  });
}

void EtichSTMP::Check4_Click() {
  core::runProcedure(QStringLiteral("Sect. Check4_Click()"), [&] {
    // The "X" is there while ElabEtcStmp() prepares the window.
    if (Check4->property("Tag").toString() == QLatin1String("X") || !hasLayout()) return;
    pp::Printer& printer = pp::currentPrinter();
    const bool on = Check4->isChecked();
    // Returns when the printer is already as wanted. Ticked, that is vertical duplex exactly;
    // unticked, it is any value below horizontal. A printer on horizontal duplex therefore goes to
    // vertical when the box is ticked and to simplex when it is unticked.
    if (on ? printer.Duplex() == pp::Printer::vbPRDPVertical
           : printer.Duplex() < pp::Printer::vbPRDPHorizontal)
      return;
    // A printer that does not print on both sides refuses the duplex value.
    if (on && !esCurrentEntry().duplex) {
      esInfo(core::DizionMsg(223) + core::kCrLf + core::kCrLf + QStringLiteral(" [") +
             Check4->text() + u']');
      return;
    }
    printer.setDuplex(on ? pp::Printer::vbPRDPVertical : pp::Printer::vbPRDPSimplex);
  });
}

void EtichSTMP::MaskEdBox2_LostFocus() {
  // Runs when the box is left, so the "0" that Combo3_Click() puts in for document layouts stays
  // until the user has been in the box. Blank text or text without a number becomes "1" too.
  if (core::leadingNumber(MaskEdBox2->Text()) == 0) MaskEdBox2->setText(QStringLiteral("1"));
}

void EtichSTMP::MaskEdBox3_LostFocus() {
  // Text without a number becomes "0", which Command4_Click() reads as no document chosen.
  if (core::leadingNumber(MaskEdBox3->Text()) == 0) MaskEdBox3->setText(QStringLiteral("0"));
}

// ---- records --------------------------------------------------------------------------------

void EtichSTMP::Command3_Click() {
  // Chooses the records without a list: one counterparty by code for kinds 0 to 2, or an Sql
  // condition on articles for kind 3. The earlier code and the tick for the list are cleared
  // before the dialog opens, so they are gone even if the user cancels.
  try {
    Text3->clear();
    Check1->setChecked(false);
    MaskEdBox2->setEnabled(true);
    const int kind = layoutKind();
    const core::Session& s = core::session();
    if (kind >= 0 && kind <= 2) {
      std::unique_ptr<pickers::frmSeekCF> picker = labelCounterpartyPicker(kind == 2);
      if (!picker) return;
      // All three must hold: a confirmed pick, the "0" that labelCounterpartyPicker() set, and a
      // current row to read the code from.
      if (picker->pick() == pickers::PickOutcome::Confirmed &&
          picker->vrf->text() == QLatin1String("0") && esHasRow(picker->list())) {
        Text3->setText(esText(picker->list(), "CODICE"));
        // A code and an Sql text exclude each other, so the one just chosen clears the other.
        Text1->clear();
      }
      picker->close();
    } else if (kind == 3) {
      auto dlg = std::make_unique<pickers::frmSqlA>();
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      const QString varie = s.PathAltro + QStringLiteral("VARIE.mdf");
      struct List {
        db::DataControl* data;
        const char* sql;
      };
      // The three lists come from the same database. If one fails to open, the method returns and
      // the dialog is destroyed without being shown.
      for (const List& l :
           {List{dlg->DatGrupp, "SELECT CODICE_MRC, TIPO FROM tbGrpMrc ORDER BY TIPO"},
            List{dlg->DatMarche, "SELECT * FROM tbMarche ORDER BY MARCA"},
            List{dlg->DatCategorie, "SELECT * FROM tbSettori ORDER BY XXX"}})
        if (core::ApriDBAdo(dlg.get(), l.data, varie, QLatin1String(l.sql), cn, rs) != 0) return;
      // The boxes can be filled only now that the lists behind them are open.
      for (pickers::DataCombo* c : {dlg->DBCombo7, dlg->DBCombo1, dlg->DBCombo2}) c->reload();
      dlg->setProperty("Tag", QStringLiteral("Condizioni"));
      dlg->setWindowTitle(core::DizionMsg(1220));
      dlg->exec();
      // The Tag set before exec() must still be there afterwards; if it has changed, the condition
      // is not used. An empty condition leaves Text1 as it was.
      if (dlg->property("Tag").toString() == QLatin1String("Condizioni")) {
        const QString condition = dlg->result().trimmed();
        if (!condition.isEmpty()) {
          Text1->setText(QStringLiteral("SELECT * FROM tbArticoli") +
                         pickers::sqlcond::whereClause(condition));
          Check1->setChecked(false);
        }
      }
      dlg->Form_Unload();
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

void EtichSTMP::Command4_Click() {
  // Opens the work list window for the current kind of layout and takes over its outcome. Tag,
  // columns and texts are set before openList(), which reads the table name and the order from the
  // Tag.
  try {
    const int kind = layoutKind();
    if (kind < 0) return;
    auto list = std::make_unique<EtichElencoA>(this);
    list_ = list.get();
    // Clears list_ on every way out, exceptions included. Being declared after list, it is
    // destroyed first, so on an early return the member is null before the window is freed.
    struct Forget {
      EtichElencoA*& list;
      ~Forget() { list = nullptr; }
    } forget{list_};
    const bool parties = kind <= 2;
    // The list's own texts first: the counterparties' columns below take theirs from the
    // texts of variant 01213, which the list's ordinary texts would overwrite as it shows.
    core::DizionForm(core::kWindowTextsEdition, list->objectName(), list.get());
    if (parties) {
      list->setTag(kind == 2 ? QStringLiteral("Fornitori") : QStringLiteral("Clienti"));
      for (int t = 4; t <= 8; ++t) list->toolAt(t)->setVisible(false);
      // The list window builds its columns for articles. For counterparties the same four are
      // bound to other fields: the quantity is hidden, and the last one shows ALTRASEDE, the field
      // that a click then toggles. The first width, 900 twips, is 60 pixels at 96 dots per inch.
      ui::DataGridColumns& cols = list->GridElenco->Columns();
      cols[0].setCaption(QStringLiteral("Cod."));
      cols[0].setWidth(900);
      cols[0].setAlignment(ui::dbgCenter);
      cols[1].setDataField(QStringLiteral("NOMINATIVO"));
      cols[1].setCaption(QStringLiteral("Nominativo"));
      cols[1].setWidth(5500);
      cols[2].setVisible(false);
      cols[3].setDataField(QStringLiteral("ALTRASEDE"));
      cols[3].setCaption(QStringLiteral("Altra Sede"));
      cols[3].setWidth(1400);
    } else {
      list->setTag(QStringLiteral("Anagrafiche"));
    }
    core::DizionForm(0, list->objectName(), list.get());
    if (parties) {
      core::DizionForm(0, list->objectName(), list.get(), QStringLiteral("01213"));
      core::DizionForm(core::kWindowTextsEdition, list->objectName(), list.get(),
                       QStringLiteral("01213"));
    }
    list->setWindowTitle(core::DizionMsg(1213));
    if (kind == 4) {
      // The proposed table is the one the layout names in Text6; without one it is "tbMovv" with
      // the session's year suffix. The user can still change it in the list window.
      QString table = QStringLiteral("tbMovv") + core::session().AnnoSuff;
      if (!Text6->text().trimmed().isEmpty()) table = Text6->text().trimmed();
      list->tool(QStringLiteral("InsTab"))->setText(table);
      if (core::leadingNumber(MaskEdBox3->Text()) > 0)
        list->tool(QStringLiteral("InsDoc"))->setText(MaskEdBox3->Text().trimmed());
    }
    if (list->openList() != 0) return;
    list->exec();
    // For counterparties the tick depends on this visit alone. For articles a list left without
    // "OK" keeps the tick as it was.
    if (parties) Check1->setChecked(false);
    // Read before Form_Unload() below, because unloading empties the Tag and each outcome would
    // then look like a cancel.
    const bool confirmed = !list->tag().isEmpty();
    if (confirmed && esHasRows(list->list())) {
      // A confirmed list with rows replaces the other two ways of choosing records. An empty list
      // changes nothing here, even when confirmed.
      Check1->setChecked(true);
      Text1->clear();
      Text3->clear();
      // For articles the copies box is closed while the list is used. Choosing a layout or using
      // Command3 opens it again, except that a layout change leaves it closed for callers 3000 and
      // 3001.
      if (kind == 3) MaskEdBox2->setEnabled(false);
    }
    list->Form_Unload();
    list.reset();
    setFocus();
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
}

// ---- tools ----------------------------------------------------------------------------------

void EtichSTMP::Orientamento_Click() {
  // A check tool: its pressed state is the landscape paper the run reads.
}

void EtichSTMP::RC_Click() {
  auto dlg = std::make_unique<pickers::frmSeekX1>(this);
  dlg->setWindowTitle(core::DizionMsg(1221));
  dlg->Label3->setText(Frame1->title());
  dlg->Label1->setText(core::DizionMsg(976));
  for (ui::MaskEdBox* b : {dlg->MaskEdBox1, dlg->MaskEdBox2}) b->setMask(QStringLiteral("######"));
  dlg->MaskEdBox1->setText(Text4->text());
  dlg->MaskEdBox2->setText(Text5->text());
  dlg->vrf->setText(QStringLiteral("99"));
  dlg->showModal();
  // Row 0, which blank text gives as well, leaves the start position unchanged.
  const int row = core::leadingNumber(dlg->MaskEdBox1->Text());
  const int column = core::leadingNumber(dlg->MaskEdBox2->Text());
  if (row != 0) {
    const db::RecordsetPtr paper = DatCarta->recordset();
    // The chosen paper sets the limits. With 8 rows and 3 columns, row 8 and column 3 are
    // accepted, while row 9 or column 4 brings the message and keeps the old position. Without a
    // current paper both limits are 0, so any positive row is refused.
    const int rows = esHasRow(paper) ? paper->field("NRIG").Value().toInt() : 0;
    const int columns = esHasRow(paper) ? paper->field("NCOL").Value().toInt() : 0;
    if (row > rows || column > columns) {
      esInfo(core::DizionMsg(9));
    } else {
      Text4->setText(QString::number(row));
      Text5->setText(QString::number(column));
    }
  }
  dlg->Form_Unload();
}

void EtichSTMP::Proprieta_Click() {
  if (Combo2->currentText().trimmed().isEmpty()) {
    esInfo(core::DizionMsg(27));
    return;
  }
  // Ends a document still open on the printer before its settings can be changed.
  pp::currentPrinter().EndDoc();
  // A cancel leaves the printer as it was and says nothing.
  pp::setUpPrinter(this);
}

void EtichSTMP::InfoEtichetta_Click() {
  const db::RecordsetPtr rs = DatEtic->recordset();
  if (!esHasRow(rs)) return;
  bool editable = true;
  pickers::DocNote(7, rs, QString(), nullptr, editable);
  // The note works on the layout row itself, so a change made there is written at once and does
  // not wait for the next change of layout.
  savePendingLayout();
}

void EtichSTMP::Anteprima() {
  // Declared outside the try block, because DownDriverPDF() below gets them on every path, also
  // when the driver was never set up.
  PdfOptionsPtr options;
  PdfDriverPtr driver;
  QString printerName;
  try {
    if (StampPredefAnt(drivers_) != 0) {
      // The file name carries the user number, so user 3 writes APPOGGIO3.
      const core::Session& s = core::session();
      // The workstation's own preview folder: two workstations never write one file.
      if (ElabPrvwXX(QStringLiteral("PDFCreator"), previewFolder(),
                     QStringLiteral("APPOGGIO") + QString::number(s.NumUtente), options, driver, 0,
                     printerName) == -1) {
        // Set just for the run, which is the same ElabStamp() that the print tool starts.
        preview_ = true;
        ElabStamp(*this);
      }
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Anteprima()"));
  }
  // Reset after the handler, so a failed preview does not turn the next print into one.
  preview_ = false;
  DownDriverPDF(options, driver, printerName, -1, this);
}

void EtichSTMP::Stampa_Click() { ElabStamp(*this); }

// ---- print::LabelWindow ---------------------------------------------------------------------

db::RecordsetPtr EtichSTMP::layoutRow() { return DatEtic->recordset(); }
// The run works on the window's own recordsets. Their current rows are the chosen layout and
// paper, so Combo1_Click() and Combo3_Click() decide what it sees.
db::RecordsetPtr EtichSTMP::layoutFields() { return DatEticc->recordset(); }
db::RecordsetPtr EtichSTMP::paperRow() { return DatCarta->recordset(); }
db::RecordsetPtr EtichSTMP::barcodeRows() { return DatBC->recordset(); }
QString EtichSTMP::printerBoxText() const { return Combo2->currentText(); }
// Is -1 when nothing is selected, as usual for a combo box.
int EtichSTMP::printerBoxIndex() const { return Combo2->currentIndex(); }
QString EtichSTMP::copiesText() const { return MaskEdBox2->Text(); }
void EtichSTMP::setCopiesText(const QString& text) { MaskEdBox2->setText(text); }
QString EtichSTMP::documentText() const { return MaskEdBox3->Text(); }
void EtichSTMP::selectDocumentBox() {
  MaskEdBox3->setSelStart(0);
  MaskEdBox3->setSelLength(6);
  MaskEdBox3->setFocus();
}
QString EtichSTMP::sqlText() const { return Text1->text(); }
QString EtichSTMP::codeText() const { return Text3->text(); }
QString EtichSTMP::databaseText() const {
  // The run reads the document catalog from the layout itself; the box names the records.
  return Text2->text();
}
QString EtichSTMP::firstRowText() const { return Text4->text(); }
QString EtichSTMP::firstColumnText() const { return Text5->text(); }
// The checks are numbered from 1, so check 4 reads boxes[3], which is Check4. The range is tested
// first, and a number outside 1 to 5 gives false without touching the array.
bool EtichSTMP::optionChecked(int check) const {
  const QCheckBox* boxes[] = {Check1, Check2, Check3, Check4, Check5};
  return check >= 1 && check <= 5 && boxes[check - 1]->isChecked();
}
void EtichSTMP::setDuplexTip(const QString& tip) { Check4->setToolTip(tip); }
bool EtichSTMP::landscapePressed() const { return tool(QStringLiteral("Orientamento"))->checked(); }
void EtichSTMP::setStatus(const QString& text) { LabelCheck->setText(text); }
void EtichSTMP::setCounters(const QString& records, const QString& labels, const QString& pages) {
  Label13->setText(records);
  Label14->setText(labels);
  Label15->setText(pages);
}

// ---- registration ---------------------------------------------------------------------------

void registerLabelWindows() {
  core::registerWindow<EtichSTMP>(QStringLiteral("EtichSTMP"));
  registerLabelListWindow();
  // The arguments are, in order, the caller's code, its records, the main window and the caption.
  // value() gives an invalid variant for a missing one, which turns into 0, a null pointer or an
  // empty text.
  core::registerOpener(QStringLiteral("ElabEtcStmp"), [](QVariantList& args) {
    QWidget* main = args.value(2).value<QWidget*>();
    auto* w = new EtichSTMP(main);
    // The window is not freed here: it deletes itself when closed, and as a child of main it goes
    // with its parent at the latest.
    w->setAttribute(Qt::WA_DeleteOnClose);
    ElabEtcStmp(*w, args.value(0).toInt(), args.value(1).value<db::RecordsetPtr>(), main,
                args.value(3).toString());
  });
}

}  // namespace print
