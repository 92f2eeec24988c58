/*
 * Shows one transport job in a modal card and switches it between viewing and editing. OpenJobCard
 * reads the register's current job into a recordset of its own, puts the job table's name in the
 * tag of Image1 and runs the card, whose fields follow that recordset through DatTrasp.
 * Image1_DblClick is the switch: with LockTr at 0 it takes the lock and enables the fields,
 * otherwise it saves and releases, and Nuovo, the exits and unload go by the same LockTr. A
 * trailing "+" in the caption tells OpenJobCard that a job was added.
 */
#include "transport/frmTRDettaglio.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "transport/frmTRTrasporti.h"
#include "transport/schema.h"

namespace transport {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// True when the recordset stands on a real record. An open recordset can be empty or stand before
// the first or after the last row, and reading a field there would fail, so the handlers that
// touch fields ask this first.
bool onJob(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && rs->RecordCount() > 0 && !rs->eof() && !rs->bof();
}

}  // namespace

frmTRDettaglio::frmTRDettaglio(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmTRDettaglio"),
                           QStringLiteral("Dettaglio Trasporto")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  const std::pair<const char*, const char*> tools[] = {
      {"Nuovo", "Nuovo Trasporto"}, {"Stampa", "Stampa"}, {"Uscita", "Uscita (Esc)"}};
  int id = 0;
  for (const auto& [name, caption] : tools)
    band->addTool(
        QLatin1String(name),
        {.caption = QString::fromUtf8(caption), .id = id++, .toolTip = QString::fromUtf8(caption)});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Nuovo,Legend"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar31_ToolClick(name); });

  DatTrasp = new db::DataControl(this, QStringLiteral("DatTrasp"));
  connect(DatTrasp, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  // The tick is not bound to the data control, so it has to be read again on each move, and below
  // also when a whole new recordset is set.
  connect(DatTrasp, &db::DataControl::moveComplete, this, [this](int reason) {
    core::AdoNumRec(DatTrasp, reason);
    showTick();
  });
  connect(DatTrasp, &db::DataControl::recordsetChanged, this, [this] { showTick(); });

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  Image1->setToolTip(QStringLiteral("Doppio-Click per attivare/disattivare campi"));
  Image1->installEventFilter(this);
  // The field name is stored on the control as well as used for the binding: the number boxes read
  // it back through DataField() when they write a 0.
  auto bind = [this](QWidget* w, const char* field) {
    ui::SetDataField(w, QLatin1String(field));
    ui::FieldBinding::bind(w, DatTrasp, QLatin1String(field));
  };
  auto textBox = [&](const char* name, const char* field) {
    auto* b = ui::newControl<QLineEdit>(this, QLatin1String(name));
    b->setReadOnly(true);
    bind(b, field);
    return b;
  };
  auto box = [&](const char* name, const char* field, const QString& mask, const QString& format) {
    auto* b = new ui::MaskEdBox(this, QLatin1String(name));
    if (!mask.isEmpty()) b->setMask(mask);
    if (!format.isEmpty()) b->setFormat(format);
    bind(b, field);
    return b;
  };
  const QString date = QStringLiteral("##-##-##");
  const QString amount = QStringLiteral("#,###.#0");
  Text4 = textBox("Text4", "NUMERO");
  Text1 = textBox("Text1", "TIPO");
  Text2 = textBox("Text2", "CODICE_CF");
  Text3 = textBox("Text3", "NOMINATIVO");
  MaskEdBox2 = box("MaskEdBox2", "LOCALITA", QString(), QString());
  MaskEdBox1 = box("MaskEdBox1", "DATAORD", date, QString());
  MaskEdBox3 = box("MaskEdBox3", "UNITA_MIS1", QString(), QString());
  MaskEdBox4 = box("MaskEdBox4", "QUANTITA", QString(), QString());
  MaskEdBox15 = box("MaskEdBox15", "COLLI", QString(), QString());
  MaskEdBox5 = box("MaskEdBox5", "DESTINATARIO", QString(), QString());
  MaskEdBox17 = box("MaskEdBox17", "DESTINATARIOVIA", QString(), QString());
  MaskEdBox16 = box("MaskEdBox16", "DESTINATARIOTEL", QString(), QString());
  MaskEdBox6 = box("MaskEdBox6", "DESTINAZIONE", QString(), QString());
  MaskEdBox7 = box("MaskEdBox7", "TOTALE", QString(), amount);
  MaskEdBox13 = box("MaskEdBox13", "CONTRASSEGNO", QString(), amount);
  MaskEdBox10 = box("MaskEdBox10", "ESECUTORE", QString(), QString());
  MaskEdBox11 = box("MaskEdBox11", "DATACONS", date, QString());
  MaskEdBox12 = box("MaskEdBox12", "DIFFGIORNI", QString(), QString());
  MaskEdBox8 = box("MaskEdBox8", "FLAGOK", QString(), QStringLiteral("yes/no"));
  MaskEdBox9 = box("MaskEdBox9", "FLAGDDT", QString(), QStringLiteral("yes/no"));
  MaskEdBox14 = box("MaskEdBox14", "ONOFF", QString(), QStringLiteral("yes/no"));
  // The tick is written only once its question is answered Yes: shown on every move, not bound.
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("^"));
  // Only the field name is set; without a binding, a click cannot reach the record before the
  // question has been answered.
  ui::SetDataField(Check1, QStringLiteral("SPUNTA"));
  // The flags are the register's and its steps': never edited here.
  for (QWidget* w : {static_cast<QWidget*>(MaskEdBox8), static_cast<QWidget*>(MaskEdBox9),
                     static_cast<QWidget*>(MaskEdBox14)})
    w->setEnabled(false);
  // NUMERO, TIPO, CODICE_CF and NOMINATIVO are left out: their text boxes are read-only and stay
  // so in edit mode. The three flags are left out too, so editFields(true) cannot enable them
  // again.
  editable_ = {MaskEdBox1,  MaskEdBox2,  MaskEdBox3,  MaskEdBox4,  MaskEdBox5,
               MaskEdBox6,  MaskEdBox7,  MaskEdBox10, MaskEdBox11, MaskEdBox12,
               MaskEdBox13, MaskEdBox15, MaskEdBox16, MaskEdBox17, Check1};
  // The card starts with LockTr at 0, and the disabled fields must match that state.
  editFields(false);

  struct Place {
    const char* caption;
    QWidget* control;
  };
  const Place places[] = {
      {"Num.", Text4},
      {"Tipo", Text1},
      {"Cliente", Text2},
      {"", Text3},
      {"Località", MaskEdBox2},
      {"Data Ord.", MaskEdBox1},
      {"U.M.", MaskEdBox3},
      {"Quantità", MaskEdBox4},
      {"Colli", MaskEdBox15},
      {"Destinatario", MaskEdBox5},
      {"Indirizzo", MaskEdBox17},
      {"Telefono", MaskEdBox16},
      {"Destinazione", MaskEdBox6},
      {"Euro", MaskEdBox7},
      {"Contrassegno", MaskEdBox13},
      {"Esecutore", MaskEdBox10},
      {"Data Cons.", MaskEdBox11},
      {"Diff. gg.", MaskEdBox12},
      {"Ok", MaskEdBox8},
      {"D.d.t.", MaskEdBox9},
      {"Conf.", MaskEdBox14},
      {"Spunta", Check1},
  };
  // The controls fill two pairs of columns, left then right. Index 3 (Text3) gives 3 / 2 = row 1
  // and (3 % 2) * 2 + 1 = column 3, just right of the customer code. Labels are numbered apart
  // from the rows because an empty caption makes no label: "Località", at index 4, is therefore
  // Label4.
  int row = 0, labelNumber = 1;
  grid->addWidget(Image1, 0, 4, 4, 1);
  for (const Place& p : places) {
    if (*p.caption)
      grid->addWidget(ui::newLabel(this, QStringLiteral("Label%1").arg(labelNumber++),
                                   QString::fromUtf8(p.caption)),
                      row / 2, (row % 2) * 2);
    grid->addWidget(p.control, row / 2, (row % 2) * 2 + 1);
    ++row;
  }

  // The dates are checked as they are left, the numbers rewritten as numbers (223 and 0 for
  // no number).
  for (ui::MaskEdBox* d : {MaskEdBox1, MaskEdBox11})
    core::onLostFocus(d, [d] {
      core::runProcedure(QStringLiteral("Sect. MaskEdBox_Validate()"), [&] {
        // A date may be left blank. For a filled one, a result other than -1 means it was not
        // accepted, and the focus goes back to the box.
        if (d->ClipText().trimmed().isEmpty()) return;
        if (core::VerifMaskData(d, false, 1, false) != -1) d->setFocus();
      });
    });
  for (ui::MaskEdBox* n : {MaskEdBox4, MaskEdBox7, MaskEdBox12, MaskEdBox13})
    core::onLostFocus(n, [this, n] {
      core::runProcedure(QStringLiteral("Sect. MaskEdBox_LostFocus()"), [&] {
        // A result of 0 means the box can stay as it is. Otherwise 0 goes into the record first
        // and the box is then redrawn from its binding, so that both show the same value.
        if (core::VerifCampoNum(n, QStringLiteral("0")) == 0) return;
        const db::RecordsetPtr rs = DatTrasp->recordset();
        if (onJob(rs)) rs->field(n->DataField()) = 0;
        if (ui::FieldBinding* b = ui::FieldBinding::of(n)) b->showValue();
      });
    });
  // Qt emits clicked for a user's click and not for setChecked, so showTick can move the tick
  // without raising the question.
  connect(Check1, &QCheckBox::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Check1_Click()"), [&] {
      const db::RecordsetPtr rs = DatTrasp->recordset();
      // -1 is the answer that lets the tick through. The new value is then put in the current
      // record without an Update here; it is stored with the job's other edits.
      if (!onJob(rs) || core::VrfCheckBox(Check1, QStringLiteral("SPUNTA"), 3, *rs) != -1) return;
      rs->field("SPUNTA") = Check1->isChecked() ? 1 : 0;
    });
  });

  QString folder = QStringLiteral("#") + core::session().PathImmagini;
  QString file = QStringLiteral("Icon13.jpg");
  core::VerifUDF(Image1, folder, file);
}

frmTRDettaglio::~frmTRDettaglio() = default;

ui::Tool* frmTRDettaglio::tool(const QString& name) const {
  return ActiveBar31->tool(core::kBand, name);
}

void frmTRDettaglio::showTick() {
  const db::RecordsetPtr rs = DatTrasp->recordset();
  if (!onJob(rs)) return;
  // The tick is being shown, not changed, so the box's signals are held until the end of the
  // method. A null SPUNTA counts as unticked.
  const QSignalBlocker quiet(Check1);
  const QVariant tick = rs->field("SPUNTA").Value();
  Check1->setChecked(!tick.isNull() && tick.toInt() != 0);
}

void frmTRDettaglio::editFields(bool enabled) {
  for (QWidget* w : editable_) w->setEnabled(enabled);
}

bool frmTRDettaglio::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
    Image1_DblClick();
    return true;
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

// Works as a toggle on LockTr. Both directions leave early when the lock routine returns something
// other than 0, before fields and "Uscita" are touched, so the card keeps looking like the state
// it is really in.
void frmTRDettaglio::Image1_DblClick() {
  core::runProcedure(QStringLiteral("Sect. Image1_DblClick()"), [&] {
    ui::Hourglass wait;
    const db::RecordsetPtr rs = DatTrasp->recordset();
    if (!onJob(rs)) return;
    // The job is addressed by its number, for example "NUMERO = 152", both for reading it under
    // the lock and for finding it again on release.
    const QString criterion =
        QStringLiteral("NUMERO = ") + QString::number(rs->field("NUMERO").Value().toLongLong());
    if (LockTr == 0) {
      // The bookmark is taken before the lock routine works on the recordset, and is handed back
      // to the release further down.
      Segnalibro = rs->Bookmark();
      // OpenJobCard stored the table name here; without it the SELECT would have no table to read.
      const QString table = ui::Tag(Image1);
      if (core::BlockRdAdoTB(
              ConnBlocco, DatTrasp, QueryLista,
              QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + criterion,
              LockTr) != 0)
        return;
      editFields(true);
      // While the job is held, "Uscita" is off, and Escape and the window's close button are
      // refused as well, so the user has to release the job before leaving.
      tool(QStringLiteral("Uscita"))->setEnabled(false);
      return;
    }
    QString position = QStringLiteral("+") + criterion;
    if (core::SBlockRdAdoTB(ConnBlocco, DatTrasp, QueryLista, LockTr, position, Segnalibro) != 0)
      return;
    editFields(false);
    tool(QStringLiteral("Uscita"))->setEnabled(true);
  });
}

// Adds a job and goes straight into editing it. The new row is saved before it is locked because
// the lock looks it up by NUMERO, which the database assigns.
void frmTRDettaglio::Nuovo() {
  core::runProcedure(QStringLiteral("Sect. Nuovo()"), [&] {
    const db::RecordsetPtr rs = DatTrasp->recordset();
    if (!rs || !rs->isOpen()) return;
    // A new job while the card edits another: that one is saved and released first.
    if (LockTr != 0) Image1_DblClick();
    // Still not 0 means the release failed. Adding a row now would move the recordset away from a
    // job that is still held.
    if (LockTr != 0) return;
    int flag = 0;
    QString none;
    if (core::BlockDBAdo(2, rs, none, flag) != 0) return;
    rs->field("TIPO") = QStringLiteral("C");
    rs->field("DATAORD") = core::session().DataLogin;
    rs->Update();
    // The switch below locks whichever job is current, so the recordset must stand on the added
    // one.
    rs->MoveLast();
    Image1_DblClick();
    // The mark is set even if the lock was refused, since the job exists by now and the register
    // must read it. The endsWith test keeps a second "Nuovo" from adding another "+".
    if (!windowTitle().endsWith(QLatin1Char('+'))) setWindowTitle(windowTitle() + QLatin1Char('+'));
    // The date box is enabled only if edit mode really began; otherwise there is nothing to type
    // into.
    if (MaskEdBox1->isEnabled()) MaskEdBox1->setFocus();
  });
}

void frmTRDettaglio::ActiveBar31_ToolClick(const QString& name) {
  core::runTool(name, {{"Nuovo", [this] { Nuovo(); }},
                       {"Stampa", [this] { printImage(); }},
                       {"Uscita", [this] { hide(); }}});
}

void frmTRDettaglio::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    event->accept();
    // Escape is accepted in either case, so during editing it does nothing at all instead of
    // reaching the base class.
    if (LockTr == 0) hide();
    return;
  }
  // The function keys are swallowed here and do not reach the base class.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    event->accept();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmTRDettaglio::closeEvent(QCloseEvent* event) {
  // Once the window is unloaded the base class may really close it. Until then a close request is
  // turned into a hide, which ends exec() and lets OpenJobCard do the unloading.
  if (unloaded()) {
    core::DesignedWindow::closeEvent(event);
    return;
  }
  event->ignore();
  // In edit mode the card closes only after the job was released.
  if (LockTr != 0) return;
  // The focused field gets a Tab so that it loses the focus and its leave handling runs. sendEvent
  // delivers at once, so this is over before the card is hidden.
  if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(f, &tab);
  }
  hide();
}

void frmTRDettaglio::unload() {
  // A held job is saved and released as the card goes; a failure is not reported.
  try {
    if (LockTr != 0) {
      QString position;
      core::SBlockRdAdoTB(ConnBlocco, DatTrasp, QueryLista, LockTr, position, Segnalibro);
    }
  } catch (const std::exception&) {
  }
  // The connection is closed after the release, which still needs it. It is null if no lock was
  // ever tried.
  if (ConnBlocco) ConnBlocco->Close();
  ConnBlocco.reset();
}

void OpenJobCard(frmTRTrasporti& reg) {
  if (!reg.hasJob()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
    return;
  }
  // Both variables live outside the procedure block because the steps after it need them: the card
  // to be unloaded, and whether a job was added.
  std::unique_ptr<frmTRDettaglio> card;
  bool added = false;
  core::runProcedure(QStringLiteral("Sect. Dettaglio()"), [&] {
    const db::RecordsetPtr list = reg.list();
    QString none;
    // An edit pending in the register's list is saved first, since the card reads the job from the
    // database and would otherwise show the old values.
    core::BlockDBAdo(1, list, none, reg.LockTr);
    reg.LockTr = 0;
    const QString table = jobTable(reg.yearSuffix());
    QString condition =
        QStringLiteral("NUMERO = ") + QString::number(list->field("NUMERO").Value().toLongLong());
    QString order;
    db::RecordsetPtr job;
    // The card gets a separate recordset holding this one job, so moving or locking in the card
    // leaves the register's position alone.
    core::QueryDB3(list->ActiveConnection()->ConnectionString(), job, table, condition, order);
    card = std::make_unique<frmTRDettaglio>(&reg);
    card->setWindowTitle(core::DizionMsg(1412));
    ui::SetTag(card->Image1, table);
    card->DatTrasp->setConnectionString(list->ActiveConnection()->ConnectionString());
    card->DatTrasp->setRecordset(job);
    card->exec();
    // The caption is read while the card still exists; it is destroyed before the list is
    // refreshed.
    added = card->windowTitle().endsWith(QLatin1Char('+'));
  });
  if (card) {
    // Unloading stands outside the block above, so a job still held is released even if that block
    // stopped partway.
    card->Form_Unload();
    card.reset();
  }
  core::runProcedure(QStringLiteral("Sect. Dettaglio()"), [&] {
    const db::RecordsetPtr list = reg.list();
    if (!list || !list->isOpen()) return;
    if (added) {
      // A refresh would not bring in a row added through another recordset, so the query is run
      // again. With AccessoRapido the list runs newest first and already starts at the recent
      // jobs; otherwise they are at the end, hence MoveLast.
      list->Requery();
      if (!core::session().AccessoRapido && list->RecordCount() > 0) list->MoveLast();
    } else {
      core::AdoFormAct(10, reg.DatTrasp);
    }
  });
}

void registerJobCardWindow() {
  core::registerWindow<frmTRDettaglio>(QStringLiteral("frmTRDettaglio"));
}

}  // namespace transport
