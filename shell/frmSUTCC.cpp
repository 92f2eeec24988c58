#include "shell/frmSUTCC.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/passwords.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/locks.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace shell {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// Captions of the rights C1 .. C12 and the boxes that show them.
struct Right {
  int check;
  const char* caption;
};
const std::array<Right, 12> kRights = {{{1, "Contratti Cliente"},
                                        {2, "Attività e Chiamate"},
                                        {3, "Mandati Fatturaz."},
                                        {4, "Area Commerciale"},
                                        {5, "Anagrafiche"},
                                        {6, "Varie"},
                                        {7, "Impostazioni"},
                                        {8, "Risorse"},
                                        {9, "Work, Condizioni"},
                                        {10, "Trasporti"},
                                        {17, "Tickets"},
                                        {16, "Tickets (Manager)"}}};
// Module privileges A1 .. A6.
const std::array<Right, 6> kModules = {{{11, "@/Zumel QZ Contratti"},
                                        {12, "Area Commerciale"},
                                        {13, "@/Zumel QZ Trasporti"},
                                        {14, "@/Zumel QZ Agenzia"},
                                        {15, "Foglio Lavoro"},
                                        {18, "Tickets"}}};

// The language values the grid's buttons offer, in the order of the dictionary's columns.
const QStringList& languages() {
  static const QStringList list = {QStringLiteral("Default"), QStringLiteral("English"),
                                   QStringLiteral("Spanish"), QStringLiteral("Arabic")};
  return list;
}

bool builtInName(const QString& name) {
  const QString u = name.trimmed().toUpper();
  return u == QLatin1String("ADMIN") || u == QLatin1String("SERVICE");
}

// The password as the log-in takes it: at most 15 characters.
QString typedPassword(const QLineEdit* box) { return box->text().left(15); }

}  // namespace

frmSUTCC::frmSUTCC(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSUTCC"),
                           QStringLiteral("Utenti e Password")) {
  auto* outer = new QVBoxLayout(this);
  ActiveBarPrc = addMainToolBar(
      outer, {{"Nuovo Utente"}, {"Modifica"}, {"Cancella"}, {"Utenti Connessi"}, {"Uscita"}});

  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  DatSUT = new db::DataControl(this, QStringLiteral("DatSUT"));
  GridSUT = new ui::DataGrid(this, QStringLiteral("GridSUT"));
  GridSUT->setAllowUpdate(false);
  const struct {
    const char* field;
    const char* caption;
    bool button;
  } columns[] = {{"NUMERO", "N.", false},
                 {"NOMINATIVO", "Utente", false},
                 {"DIZIONARIO", "Dizionario", true},
                 {"STAMPE", "Stampe", true}};
  for (int i = 0; i < 4; ++i) {
    ui::DataGridColumn& c = GridSUT->Columns().Add(i);
    c.setDataField(QString::fromLatin1(columns[i].field));
    c.setCaption(QString::fromLatin1(columns[i].caption));
    c.setButton(columns[i].button);
    c.setWidth(i == 0 ? 600 : i == 1 ? 1900 : 1300);
  }
  GridSUT->setDataSource(DatSUT);
  left->addWidget(GridSUT, 1);
  lblDatSUT = ui::newControl<QLabel>(this, QStringLiteral("lblDatSUT"));
  left->addWidget(lblDatSUT);

  auto* entry = new QGridLayout;
  Label1 = new QLabel(QStringLiteral("Utente"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setMaxLength(15);
  Label2 = new QLabel(QStringLiteral("Password"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Text1 = new QLineEdit(QStringLiteral("***************"), this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setEchoMode(QLineEdit::Password);
  Text1->setMaxLength(15);
  Label3 = new QLabel(QStringLiteral("Conferma"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Text2 = ui::newControl<QLineEdit>(this, QStringLiteral("Text2"));
  Text2->setEchoMode(QLineEdit::Password);
  Text2->setMaxLength(15);
  entry->addWidget(Label1, 0, 0);
  entry->addWidget(MaskEdBox1, 0, 1);
  entry->addWidget(Label2, 1, 0);
  entry->addWidget(Text1, 1, 1);
  entry->addWidget(Label3, 2, 0);
  entry->addWidget(Text2, 2, 1);
  left->addLayout(entry);
  body->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  Frame1 = new QGroupBox(QStringLiteral(" Privilegi dell'utente "), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame2 = new QGroupBox(QStringLiteral(" Programmi abilitati (utente) "), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto makeBoxes = [this](QGroupBox* frame, const auto& list, const QString& prefix) {
    auto* l = new QVBoxLayout(frame);
    int n = 0;
    for (const Right& r : list) {
      auto* box = new QCheckBox(QString::fromUtf8(r.caption), frame);
      box->setObjectName(QStringLiteral("Check%1").arg(r.check));
      Check[size_t(r.check - 1)] = box;
      l->addWidget(box);
      ui::FieldBinding::bind(box, DatSUT, prefix + QString::number(++n));
      connect(box, &QCheckBox::clicked, this, [this] { saveTicked(); });
    }
  };
  makeBoxes(Frame1, kRights, QStringLiteral("C"));
  makeBoxes(Frame2, kModules, QStringLiteral("A"));
  right->addWidget(Frame1);
  right->addWidget(Frame2);
  right->addStretch(1);
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  right->addWidget(Image1);
  body->addLayout(right);
  outer->addLayout(body, 1);

  ui::FieldBinding::bind(MaskEdBox1, DatSUT, QStringLiteral("NOMINATIVO"));

  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this, &frmSUTCC::ActiveBarPrc_ToolClick);
  connect(DatSUT, &db::DataControl::moveComplete, this, &frmSUTCC::DatSUT_MoveComplete);
  connect(DatSUT, &db::DataControl::recordsetChanged, this, [this] { browsing(); });
  connect(DatSUT, &db::DataControl::captionChanged, lblDatSUT, &QLabel::setText);
  connect(GridSUT, &ui::DataGrid::buttonClick, this, &frmSUTCC::GridSUT_ButtonClick);
  connect(GridSUT, &ui::DataGrid::error, this, &frmSUTCC::GridSUT_Error);
  connect(DatSUT, &db::DataControl::error, this, &frmSUTCC::DatSUT_Error);
  // The leaving and entering handlers run once the focus has moved, so that they may move it
  // again.
  const auto after = core::FocusRun::AfterMove;
  core::onLostFocus(
      MaskEdBox1, [this] { MaskEdBox1_LostFocus(); }, after);
  core::onLostFocus(
      Text1, [this] { Text1_LostFocus(); }, after);
  core::onLostFocus(
      Text2, [this] { Text2_LostFocus(); }, after);
  for (int i = 1; i <= 10; ++i)
    core::onGotFocus(
        Check[size_t(i - 1)], [this, i] { Check_GotFocus(i); }, after);
  core::onMouseUp(GridSUT->viewport(),
                  [this](int button, int shift) { GridSUT_MouseUp(button, shift); });

  Form_Initialize();
  browsing();
}

frmSUTCC::~frmSUTCC() = default;

QCheckBox* frmSUTCC::rightBox(int area) const {
  if (area < 1 || area > 12) return nullptr;
  return Check[size_t(kRights[size_t(area - 1)].check - 1)];
}

QCheckBox* frmSUTCC::moduleBox(int n) const {
  if (n < 1 || n > 6) return nullptr;
  return Check[size_t(kModules[size_t(n - 1)].check - 1)];
}

void frmSUTCC::Form_Initialize() {
  core::runProcedure(QString(), [&] {
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Nuovo Utente,New"), QStringLiteral("Cancella,Delete")}, 1);
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Modifica,Edit"), QStringLiteral("Utenti Connessi,Default"),
                     QStringLiteral("Uscita,Exit")},
                    0);
  });
}

bool frmSUTCC::hasCurrentRow() const {
  const db::Recordset::Ptr rs = DatSUT->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

bool frmSUTCC::currentIsBuiltIn() const {
  if (!hasCurrentRow()) return false;
  return builtInName(DatSUT->recordset()->field(QStringLiteral("NOMINATIVO")).Value().toString());
}

// Browsing: nothing can be edited until a tool opens it.
void frmSUTCC::browsing() {
  const core::QuietFocus quiet(this);
  oldPassword_ = false;
  MaskEdBox1->setEnabled(false);
  Label2->setText(core::DizionMsg(910));
  Text1->setEnabled(false);
  Text1->clear();
  Text2->setEnabled(false);
  Text2->clear();
  Text2->setVisible(false);
  Label3->setVisible(false);
  Frame1->setEnabled(false);
  Frame2->setEnabled(false);
}

void frmSUTCC::DatSUT_MoveComplete(int reason) {
  if (core::AdoNumRec(DatSUT, reason) == 0) browsing();
}

void frmSUTCC::DatSUT_Error(int number, const QString& description, bool& showBox) {
  core::DataErrorBox(number, description, showBox, QString());
}

void frmSUTCC::GridSUT_Error(int dataError, const QString& description) {
  if (dataError == 7007) return;
  bool showBox = true;
  DatSUT_Error(dataError, description, showBox);
}

void frmSUTCC::GridSUT_MouseUp(int button, int shift) { core::AdoGCMouse(DatSUT, button, shift); }

void frmSUTCC::ActiveBarPrc_ToolClick(const QString&, const QString& tool) {
  core::runTool(tool, {{"Nuovo Utente", [this] { NuovoUtente(); }},
                       {"Modifica", [this] { Modifica(); }},
                       {"Cancella", [this] { Cancella(); }},
                       {"Utenti Connessi", [this] { UtentiConnessi(); }},
                       {"Uscita", [this] { Uscita(); }}});
}

// The adding state: the name and both password boxes open, everything else locked.
void frmSUTCC::openForNaming() {
  const core::QuietFocus quiet(this);
  GridSUT->setEnabled(false);
  DatSUT->setEnabled(false);
  Frame1->setEnabled(false);
  Frame2->setEnabled(false);
  oldPassword_ = false;
  Label2->setText(core::DizionMsg(910));
  MaskEdBox1->setEnabled(true);
  Text1->setEnabled(true);
  Text1->clear();
  Label3->setVisible(true);
  Text2->setVisible(true);
  Text2->setEnabled(true);
  Text2->clear();
  MaskEdBox1->setSelection(0, 15);
  MaskEdBox1->setFocus();
}

void frmSUTCC::NuovoUtente() {
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion,
                          QStringLiteral("Zumel")) != ui::vbYes)
    return;
  const db::Recordset::Ptr rs = DatSUT->recordset();
  if (!rs || !rs->isOpen()) return;
  const ui::Hourglass hourglass;
  const core::Session& s = session();
  const QString placeholder = s.AutoCda.trimmed();
  // Names are unique in the table: while an earlier new user still carries the placeholder
  // name, no second one can be made; that one is opened for its name instead.
  {
    QVariantList params{core::kUtentiSW};
    QSqlQuery q = rs->ActiveConnection()->exec(
        QStringLiteral("SELECT NUMERO FROM tbUtenti WHERE SW = ? AND ") +
            core::userNameCondition(placeholder, &params),
        params);
    if (q.next()) {
      const qlonglong numero = q.value(0).toLongLong();
      q.finish();
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(159), ui::vbInformation, QStringLiteral("Zumel"));
      rs->Find(QStringLiteral("NUMERO = ") + QString::number(numero), 0, db::adSearchForward,
               QVariant(int(db::adBookmarkFirst)));
      if (!rs->eof()) {
        naming_ = numero;
        openForNaming();
      }
      return;
    }
  }
  int lockFlag = 0;
  if (core::BlockDBAdo(2, rs, QString(), lockFlag) != 0) return;
  const QString language = s.IsoPaese.trimmed().toUpper() == QLatin1String("US")
                               ? QStringLiteral("English")
                               : QStringLiteral("Default");
  rs->field(QStringLiteral("SW")) = core::kUtentiSW;
  rs->field(QStringLiteral("NOMINATIVO")) = placeholder;
  rs->field(QStringLiteral("DIZIONARIO")) = language;
  rs->field(QStringLiteral("STAMPE")) = language;
  if (core::BlockDBAdo(1, rs, QString(), lockFlag) != 0 || rs->EditMode() != db::adEditNone) {
    if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
    return;
  }
  // From here on the new row is named or goes away again.
  naming_ = rs->field(QStringLiteral("NUMERO")).Value().toLongLong();
  try {
    rs->MoveLast();
    openForNaming();
  } catch (const std::exception&) {
    abandonNaming();
    throw;
  }
}

void frmSUTCC::Modifica() {
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion,
                          QStringLiteral("Zumel")) != ui::vbYes)
    return;
  if (!hasCurrentRow()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, QStringLiteral("Zumel"));
    return;
  }
  Text1->setEnabled(true);
  Text1->clear();
  oldPassword_ = true;
  Label2->setText(core::DizionMsg(911));
  Text1->setFocus();
}

void frmSUTCC::Cancella() {
  const db::Recordset::Ptr rs = DatSUT->recordset();
  if (!hasCurrentRow()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, QStringLiteral("Zumel"));
    return;
  }
  if (currentIsBuiltIn()) {
    ui::Dialogs::msgBox(core::DizionMsg(119), ui::vbInformation, QStringLiteral("Zumel"));
    return;
  }
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion,
                          QStringLiteral("Zumel")) != ui::vbYes)
    return;
  deleteCurrentRow();
}

void frmSUTCC::deleteCurrentRow() {
  const db::Recordset::Ptr rs = DatSUT->recordset();
  // The grid lets go of its current cell while the row goes: it would otherwise follow the
  // removal by moving the recordset to a row that is no longer there. It takes the recordset's
  // current row again after the requery.
  if (QItemSelectionModel* selection = GridSUT->selectionModel()) selection->clearCurrentIndex();
  int lockFlag = 0;
  core::BlockDBAdo(3, rs, QString(), lockFlag);
  rs->Requery();
  if (rs->RecordCount() > 0 && !session().FastExe) rs->MoveLast();
}

// A new user whose naming is given up (the name input cancelled or left empty, the window
// closed, the name not saved) goes away again: until its name and password are confirmed the
// row carries the placeholder name, which is no user and must not stay behind.
void frmSUTCC::abandonNaming() {
  const qlonglong numero = naming_;
  naming_ = 0;
  if (numero == 0) return;
  core::runProcedure(QString(), [&] {
    const core::QuietFocus quiet(this);
    const db::Recordset::Ptr rs = DatSUT->recordset();
    GridSUT->setEnabled(true);
    DatSUT->setEnabled(true);
    if (!rs || !rs->isOpen()) return;
    if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
    rs->Find(QStringLiteral("NUMERO = ") + QString::number(numero), 0, db::adSearchForward,
             QVariant(int(db::adBookmarkFirst)));
    // Only the placeholder row itself: a row that got its name meanwhile is a user.
    if (!rs->eof() && !rs->bof() &&
        core::isPlaceholderUserName(rs->field(QStringLiteral("NOMINATIVO")).Value().toString()))
      deleteCurrentRow();
    browsing();
    GridSUT->setFocus();
  });
}

void frmSUTCC::reject() {
  // Esc while a new user is named cancels the naming; the window stays.
  if (naming_ != 0) {
    abandonNaming();
    return;
  }
  QDialog::reject();
}

void frmSUTCC::UtentiConnessi() {
  // The named lookup of the connected users, when the pickers are there; until then a view of
  // the window's own.
  if (core::hasOpener(QStringLiteral("SeekXXX"))) {
    core::openWindow(QStringLiteral("SeekXXX"),
                     {QStringLiteral("Utenti Connessi"), QVariant::fromValue<QObject*>(this)});
    return;
  }
  const db::Recordset::Ptr rs = DatSUT->recordset();
  db::Connection::Ptr cn = rs && rs->isOpen() ? rs->ActiveConnection() : session().CnDitte;
  if (!cn) return;
  ui::setHourglass();
  const QList<db::LockSession> sessions = core::lockRegistryFor(cn)->sessions();

  QDialog view(this);
  view.setObjectName(QStringLiteral("frmUtentiConnessi"));
  view.setWindowTitle(core::DizionMsg(1140));
  auto* layout = new QVBoxLayout(&view);
  auto* bar = new ui::ToolBands(&view, layout, QStringLiteral("ActiveBar21"));
  bar->addBand(core::kBand, ui::BandKind::ToolBar)
      ->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita")});
  connect(bar, &ui::ToolBands::toolClick, &view, &QDialog::accept);
  auto* grid = new ui::FlexGrid(&view, QStringLiteral("GridXXX"));
  grid->setCols(3);
  grid->setRows(int(sessions.size()) + 1);
  grid->setFixedRows(1);
  grid->setFixedCols(0);
  const int captions[] = {1154, 1155, 1156};
  const double widths[] = {1890, 1890, 2200};
  for (int c = 0; c < 3; ++c) {
    grid->setTextMatrix(0, c, core::DizionMsg(captions[c]));
    grid->setColWidth(c, widths[c]);
  }
  for (int r = 0; r < sessions.size(); ++r) {
    grid->setTextMatrix(r + 1, 0, sessions[r].login);
    grid->setTextMatrix(r + 1, 1, sessions[r].host);
    grid->setTextMatrix(r + 1, 2, sessions[r].since);
  }
  layout->addWidget(grid);
  ui::restorePointer();
  view.exec();
}

void frmSUTCC::unload() {
  core::runProcedure(QString(), [&] {
    // A new user not confirmed yet goes with the window.
    abandonNaming();
    const db::Recordset::Ptr rs = DatSUT->recordset();
    if (rs && rs->isOpen() && rs->EditMode() != db::adEditNone) {
      int lockFlag = 0;
      if (core::BlockDBAdo(1, rs, QString(), lockFlag) != 0 && rs->EditMode() != db::adEditNone)
        rs->CancelUpdate();
    }
    enableMainTool(QStringLiteral("Impostazioni"), QStringLiteral("Utenti e Password"));
  });
}

void frmSUTCC::MaskEdBox1_LostFocus() {
  core::runProcedure(QString(), [&] {
    const db::Recordset::Ptr rs = DatSUT->recordset();
    if (!hasCurrentRow()) return;
    const QString name = MaskEdBox1->Text().trimmed();
    if (name.isEmpty()) {
      // A new user left without a name is given up.
      if (naming_ != 0) abandonNaming();
      return;
    }
    // The name is kept trimmed: "ADMIN " would otherwise be a name of its own. Its
    // apostrophes stay as typed: the log-in compares the name as the user types it.
    if (name != rs->field(QStringLiteral("NOMINATIVO")).Value().toString())
      rs->field(QStringLiteral("NOMINATIVO")) = name;
    if (MaskEdBox1->Text() != name) MaskEdBox1->setText(name);
    const qlonglong numero = rs->field(QStringLiteral("NUMERO")).Value().toLongLong();
    QVariantList params{core::kUtentiSW, numero};
    QSqlQuery q = rs->ActiveConnection()->exec(
        QStringLiteral("SELECT NUMERO FROM tbUtenti WHERE SW = ? AND NUMERO <> ? AND ") +
            core::userNameCondition(name, &params),
        params);
    const bool taken = q.next();
    q.finish();
    if (!taken) return;
    ui::Dialogs::msgBox(core::DizionMsg(159), ui::vbInformation, QStringLiteral("Zumel"));
    rs->field(QStringLiteral("NOMINATIVO")) = session().AutoCda.trimmed();
    if (!MaskEdBox1->isEnabled()) {
      MaskEdBox1->setEnabled(true);
      Text1->setEnabled(true);
    }
    MaskEdBox1->setSelection(0, 5);
    MaskEdBox1->setFocus();
  });
}

void frmSUTCC::Text1_LostFocus() {
  if (!oldPassword_) return;
  core::runProcedure(QString(), [&] {
    if (!hasCurrentRow()) return;
    const QVariant stored = DatSUT->recordset()->field(QStringLiteral("PASSWORD")).Value();
    const QString entry = typedPassword(Text1);
    if (stored.isNull() || core::verifyPassword(entry, stored.toString())) {
      oldPassword_ = false;
      Label2->setText(core::DizionMsg(910));
      Label3->setVisible(true);
      Text2->setVisible(true);
      Text2->setEnabled(true);
      Text2->clear();
      Text1->clear();
      Text1->setFocus();
      return;
    }
    // "ADMIN" may leave the old password empty without being told off; nothing changes.
    if (entry.trimmed().isEmpty() &&
        session().NomeUtente.trimmed().toUpper() == QLatin1String("ADMIN"))
      return;
    ui::Dialogs::msgBox(core::DizionMsg(483), ui::vbInformation, QStringLiteral("Zumel"));
    Text1->clear();
    Text1->setFocus();
  });
}

void frmSUTCC::Text2_LostFocus() {
  if (!Text2->isEnabled() || Text2->isHidden()) return;
  // An error leaves the new user's naming failed.
  const bool done = core::runProcedure(
      QString(),
      [&] {
        const db::Recordset::Ptr rs = DatSUT->recordset();
        if (!hasCurrentRow()) return true;
        const QString entry = typedPassword(Text1);
        if (typedPassword(Text2).trimmed().toUpper() != entry.trimmed().toUpper()) {
          ui::Dialogs::msgBox(core::DizionMsg(564), ui::vbInformation, QStringLiteral("Zumel"));
          Text1->clear();
          Text2->clear();
          Text1->setFocus();
          return true;
        }
        // The stored form of what the log-in will compare: the typed text cut to 15 characters.
        // An unchanged value (no password before and after) saves nothing by itself: the row's
        // other pending edits (the name of a new user) are saved here. A save that has just
        // failed (its error shown) is not tried again.
        if (core::AggRecAdo(1, rs, QStringLiteral("PASSWORD"), core::hashPassword(entry)) == 0 &&
            rs->EditMode() != db::adEditNone) {
          int lockFlag = 0;
          core::BlockDBAdo(1, rs, QString(), lockFlag);
        }
        if (rs->EditMode() != db::adEditNone) {
          // Not saved (the error was shown): a new user's naming has failed.
          abandonNaming();
          return true;
        }
        naming_ = 0;
        const core::QuietFocus quiet(this);
        GridSUT->setEnabled(true);
        DatSUT->setEnabled(true);
        Frame1->setEnabled(true);
        Frame2->setEnabled(true);
        if (currentIsBuiltIn()) Frame1->setEnabled(false);
        // The boxes are done with: nothing typed stays in them, and leaving them again cannot
        // save another password.
        Text1->clear();
        Text2->clear();
        Text1->setEnabled(false);
        Text2->setEnabled(false);
        Text2->setVisible(false);
        Label3->setVisible(false);
        return true;
      },
      false);
  if (!done) abandonNaming();
}

void frmSUTCC::Check_GotFocus(int index) {
  if (index < 1 || index > 10) return;
  if (!Frame1->isEnabled() || !currentIsBuiltIn()) return;
  ui::Dialogs::msgBox(core::DizionMsg(87), ui::vbInformation, QStringLiteral("Zumel"));
  GridSUT->setFocus();
}

// A right or privilege ticked goes to the database at once.
void frmSUTCC::saveTicked() {
  const db::Recordset::Ptr rs = DatSUT->recordset();
  if (!rs || !rs->isOpen() || rs->EditMode() == db::adEditNone) return;
  int lockFlag = 0;
  core::BlockDBAdo(1, rs, QString(), lockFlag);
}

void frmSUTCC::GridSUT_ButtonClick(int colIndex) {
  core::runProcedure(QString(), [&] {
    const db::Recordset::Ptr rs = DatSUT->recordset();
    if (!hasCurrentRow() || DatSUT->Tag().trimmed() == QLatin1String("0")) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, QStringLiteral("Zumel"));
      return;
    }
    const QString field = colIndex == 2   ? QStringLiteral("DIZIONARIO")
                          : colIndex == 3 ? QStringLiteral("STAMPE")
                                          : QString();
    if (!field.isEmpty()) {
      // The languages open as a list under the cell; the one picked is saved after one
      // confirmation.
      const QRect cell = GridSUT->visualRect(GridSUT->currentIndex());
      const QPoint at = GridSUT->viewport()->mapToGlobal(
          cell.isValid() ? cell.bottomLeft() : GridSUT->viewport()->rect().center());
      const QString picked =
          ui::PickFromList(this, at, languages(), rs->field(field).Value().toString());
      if (!picked.isEmpty() && ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion,
                                                   QStringLiteral("Zumel")) == ui::vbYes)
        core::AggRecAdo(1, rs, field, picked);
    }
    GridSUT->setFocus();
  });
}

void registerUsersWindow() { core::registerWindow<frmSUTCC>(QStringLiteral("frmSUTCC")); }

}  // namespace shell
