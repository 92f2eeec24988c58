/*
 * Lists job orders in a picker window and hands the chosen row's number and bis to the fulfilment
 * dialog that asked for them. SeekDocEvas parks that dialog in a file-level pointer, and the
 * constructor picks it up while the document chooser creates the window. applySetup then supplies
 * the tag, the table suffix and the column list, which VerSql needs before it can build its query.
 * The two search boxes either reload the list by name or move it to a number. Confirming checks
 * for a current row, writes it through deliver, and finishes the pick only if that write
 * succeeded.
 */
#include "pickers/frmSeekFF.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The designed columns of the list: caption, bound field, format, shown.
struct FfColumn {
  const char* caption;
  // An empty field leaves the column unbound until applySetup names one for it.
  const char* field;
  const char* format;
  bool visible;
};
// The order matters: applySetup addresses these rows by position, counted from 1, and the number
// search takes its field from the first one.
const FfColumn kFfColumns[] = {{"Num.", "NUMERO", "", true},
                               {"Bis", "NUMEROBIS", "", true},
                               {"Data", "DATA", "0#-##-##", true},
                               {"Fatt.Forn.", "", "", false},
                               {"Cod.", "CODICE_CF", "", true},
                               {"Nominativo", "NOMIN_CF", "", true},
                               {"Imponibile", "TOTXXX", "#,###.#0", true},
                               {"TIPO", "TIPO", "", false},
                               {"Cod.", "CODICE_PAG", "", false},
                               {"Pagamento", "TIPO", "", false}};

// The job orders' list shows the newest 26 while fast access is on and nothing is searched.
constexpr int kFfNewest = 26;
constexpr int kFfNameLength = 40;
// Equals the number of placeholders in the mask of MaskEdBox11; change the two together.
constexpr int kFfNumberLength = 6;

// callerCodes returns a reference to this object, so it has to outlive the call.
const CallerCodes kFfNoCodes;

// The fulfilment dialog named by the opener for the picker it is about to create.
FulfilmentDialog* gOpeningDialog = nullptr;

// True only with a current row to read. The null test comes first because the later tests
// dereference the pointer.
bool ffOnRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

}  // namespace

// gOpeningDialog is read only here. A picker created outside pickers::SeekDocEvas gets a null
// dialog_, and deliver then throws instead of writing.
frmSeekFF::frmSeekFF(QWidget* parent)
    : PickerWindow(parent, QStringLiteral("frmSeekFF"), QStringLiteral("Ricerca Documenti")),
      dialog_(gOpeningDialog) {
  // dialog_ is a raw pointer and cannot tell when the dialog is gone. The QPointer to its widget
  // side becomes null when the widget is destroyed, so deliver tests both before it writes.
  if (dialog_) dialogWindow_ = dynamic_cast<QWidget*>(dialog_);
  setMinimumSize(ui::TwipsToPixelsX(12540, this), ui::TwipsToPixelsY(6240, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  {
    ui::ToolSpec year;
    year.type = ui::ToolType::Combo;
    band->addTool(QStringLiteral("Anno"), year);
    ui::ToolSpec ok;
    ok.caption = QStringLiteral("Conferma");
    ok.toolTip = QStringLiteral("Conferma (F2)");
    band->addTool(QStringLiteral("Conferma"), ok);
    ui::ToolSpec exit;
    exit.caption = QStringLiteral("Uscita");
    exit.toolTip = QStringLiteral("Uscita (Esc)");
    band->addTool(QStringLiteral("Uscita"), exit);
  }
  connect(
      ActiveBarPrc, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& name) {
        core::runTool(name, {{"Conferma", [this] { confirm(); }}, {"Uscita", [this] { cancel(); }}},
                      QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
      });

  auto* fields = new QHBoxLayout;
  MaskEdBox11 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox11"));
  MaskEdBox11->setPromptChar(QLatin1Char(' '));
  MaskEdBox11->setMask(QStringLiteral(">&&&&&&"));
  MaskEdBox11->setToolTip(QStringLiteral("Ricerca per ..."));
  MaskEdBox12 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox12"));
  MaskEdBox12->setPromptChar(QLatin1Char(' '));
  MaskEdBox12->setMask(QStringLiteral(">") + QString(kFfNameLength, QLatin1Char('&')));
  MaskEdBox12->setToolTip(QStringLiteral("Ricerca per ..."));
  MaskEdBox12->hide();
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->hide();
  fields->addWidget(MaskEdBox11, 1);
  fields->addWidget(MaskEdBox12, 4);
  layout->addLayout(fields);

  DatSeekFF = new db::DataControl(this, QStringLiteral("DatSeekFF"));
  GridSeekFF = new ui::DataGrid(this, QStringLiteral("GridSeekFF"));
  for (int i = 0; i < int(std::size(kFfColumns)); ++i) {
    ui::DataGridColumn& c = GridSeekFF->Columns().Add(i);
    c.setCaption(QString::fromUtf8(kFfColumns[i].caption));
    c.setDataField(QString::fromLatin1(kFfColumns[i].field));
    c.setNumberFormat(QString::fromLatin1(kFfColumns[i].format));
    c.setVisible(kFfColumns[i].visible);
  }
  GridSeekFF->setDataSource(DatSeekFF);
  GridSeekFF->setAllowUpdate(false);
  layout->addWidget(GridSeekFF, 1);
  listConventions(DatSeekFF, GridSeekFF);

  // The name search: on every change while RicTab is off (and always when the box is
  // emptied), else when the box is left.
  connect(MaskEdBox12, &QLineEdit::textChanged, this, [this](const QString&) {
    // VerSql reads only the tbCom tables, so in another mode it must not replace the list the
    // setup provided.
    if (!jobOrders()) return;
    if (MaskEdBox12->Text().trimmed().isEmpty() || !core::session().RicTab) VerSql();
  });
  core::onLostFocus(MaskEdBox12, [this] {
    // An empty box is left out here because emptying it has already run the query through
    // textChanged.
    if (jobOrders() && !MaskEdBox12->Text().trimmed().isEmpty() && core::session().RicTab) VerSql();
  });
  core::onGotFocus(MaskEdBox12, [this] {
    MaskEdBox12->setSelStart(0);
    MaskEdBox12->setSelLength(kFfNameLength);
  });
  core::onGotFocus(MaskEdBox11, [this] {
    // Each visit starts with an empty box; leaving it empty makes MaskEdBox11_LostFocus return
    // without moving the list.
    MaskEdBox11->setText(QString());
    MaskEdBox11->setSelStart(0);
    MaskEdBox11->setSelLength(kFfNumberLength);
  });
  core::onLostFocus(MaskEdBox11, [this] { MaskEdBox11_LostFocus(); });

  core::DizionForm(0, QStringLiteral("frmSeekFF"), this);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")}, 0);
  core::InsTextTTT(MaskEdBox11->toolTip(), MaskEdBox12);
}

// The focus handlers capture this window and use its child widgets, so they are ended before the
// base destructors delete those children.
frmSeekFF::~frmSeekFF() { core::endFocusHandlers(this); }

QObject* frmSeekFF::toolbar() { return ActiveBarPrc; }

const CallerCodes& frmSeekFF::callerCodes() const { return kFfNoCodes; }

// The mode is a case-sensitive prefix test on the tag that applySetup sets, so longer tags
// starting with the word count too.
bool frmSeekFF::jobOrders() const { return ui::Tag(this).startsWith(QLatin1String("Commessa")); }

void frmSeekFF::applySetup(const docengine::DocumentPickerSetup& setup) {
  ui::SetTag(this, setup.tag);
  setWindowTitle(setup.caption);
  Text2->setText(setup.callerCode);
  AnnTb = setup.annTb;
  StrAdo0 = setup.selectList;
  if (ui::Tool* year = ActiveBarPrc->tool(core::kBand, QStringLiteral("Anno")))
    year->setVisible(setup.years);
  if (setup.showSearch) {
    MaskEdBox12->move(ui::TwipsToPixelsX(setup.searchLeft, this), MaskEdBox12->y());
    MaskEdBox12->setMaxLength(setup.searchMaxLength);
    MaskEdBox12->show();
  }
  for (const docengine::PickerColumn& pc : setup.columns) {
    // Setup indexes count from 1: index 3 becomes 2, the "Data" column. Index 0 gives -1 and index
    // 11 gives 10, past the ten columns, so both are skipped.
    const int i = pc.index - 1;
    if (i < 0 || i >= GridSeekFF->Columns().Count()) continue;
    ui::DataGridColumn& c = GridSeekFF->Columns()[i];
    // A column takes one field: of a column list, its first name.
    if (!pc.field.isEmpty()) c.setDataField(pc.field.section(QLatin1Char(','), 0, 0).trimmed());
    if (!pc.caption.isEmpty()) c.setCaption(pc.caption);
    if (pc.width > 0) c.setWidth(pc.width);
    // An empty field or caption and a width of 0 keep the designed value, but visibility is
    // applied for every column listed.
    c.setVisible(pc.visible);
  }
}

void frmSeekFF::activate() {
  core::AdoNumRec(DatSeekFF, db::adRsnMoveFirst);
  if (jobOrders() && MaskEdBox12->isVisible() && MaskEdBox12->isEnabled()) MaskEdBox12->setFocus();
}

// Reloads the list from the year's table. StrAdo0 goes into the SELECT as it stands and must
// include NUMERO_DOC and NUMEROBIS, which deliver reads. With fast access on, an empty box gives
// descending order and LIMIT 26; typing ROSSI gives the names beginning with ROSSI, still
// descending but without the limit.
void frmSeekFF::VerSql() {
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    const core::Session& s = core::session();
    const QString text = MaskEdBox12->Text().trimmed();
    QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") +
                        db::sql::tableName(QStringLiteral("tbCom"), AnnTb) +
                        QStringLiteral(" WHERE RUNDOC = 0");
    if (!text.isEmpty())
      statement +=
          QStringLiteral(" AND NOMIN_CF LIKE ") + db::sql::quoteText(text + QLatin1Char('%'));
    statement += QStringLiteral(" ORDER BY NUMERO_DOC");
    if (s.AccessoRapido) {
      statement += QStringLiteral(" DESC");
      if (text.isEmpty()) statement += QStringLiteral(" LIMIT ") + QString::number(kFfNewest);
    }
    const ui::Hourglass hourglass;
    QString order;
    core::QueryDB2(DatSeekFF, QString(), statement, order);
  });
}

void frmSeekFF::MaskEdBox11_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox11_LostFocus()"), [&] {
    const QString text = MaskEdBox11->Text().trimmed();
    const db::RecordsetPtr rs = DatSeekFF->recordset();
    if (text.isEmpty() || !rs || !rs->isOpen() || rs->RecordCount() < 1) return;
    // Taken from the grid, so the search follows a setup that bound the first column to another
    // field.
    const QString field = GridSeekFF->Columns()[0].DataField();
    bool numeric = false;
    // Input such as 125 is compared as a number, while 12A fails the conversion and is compared as
    // quoted text.
    const qlonglong number = text.toLongLong(&numeric);
    // Searched on a copy of the list, so that the list itself moves only to the row found.
    const db::RecordsetPtr copy = rs->Clone();
    // Starting at the first bookmark with no rows skipped searches the whole list, wherever its
    // current row is.
    copy->Find(field + QStringLiteral(" = ") +
                   (numeric ? db::sql::number(number) : db::sql::quoteText(text)),
               0, db::adSearchForward, db::adBookmarkFirst);
    if (!copy->eof()) {
      // A clone shares its bookmarks with the original recordset, so the position found in the
      // copy is valid in the list.
      rs->setBookmark(copy->Bookmark());
    } else {
      ui::Dialogs::msgBox(core::DizionMsg(8), ui::vbInformation, ui::Dialogs::programTitle());
      rs->MoveFirst();
    }
  });
}

// A list whose control carries the tag "0" is treated like one without a current row: the user
// gets a message and the picker stays open.
void frmSeekFF::confirm() {
  const db::RecordsetPtr rs = DatSeekFF->recordset();
  if (!ffOnRow(rs) || DatSeekFF->Tag() == QLatin1String("0")) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, ui::Dialogs::programTitle());
    return;
  }
  core::ErrObject err;
  try {
    // The target is empty because deliver ignores it and writes to the dialog held by the picker.
    deliver(PickTarget(QString(), QString()));
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  // After a failed write the list stays open for another try.
  if (core::MsgErrore(err) != 0) return;
  finish(PickOutcome::Delivered);
  ui::DoEvents();
}

// Relies on confirm having checked that there is a current row. The error thrown for a missing
// dialog is caught there and reported through MsgErrore.
void frmSeekFF::deliver(const PickTarget&) {
  if (!dialog_ || !dialogWindow_)
    throw core::RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
  const db::RecordsetPtr rs = DatSeekFF->recordset();
  dialog_->MaskEdBox19()->setText(rs->field(QStringLiteral("NUMERO_DOC")).Value().toString());
  dialog_->MaskEdBox18()->setText(rs->field(QStringLiteral("NUMEROBIS")).Value().toString());
}

void SeekDocEvas(FulfilmentDialog& dialog, const QString& kind, qlonglong context,
                 const QString& year) {
  // The previous pointer is restored on both the normal and the exception path, so a nested call
  // gives the outer dialog back and no later picker inherits this one.
  FulfilmentDialog* before = gOpeningDialog;
  gOpeningDialog = &dialog;
  try {
    docengine::SeekDocEvas(kind, context, year);
  } catch (...) {
    gOpeningDialog = before;
    throw;
  }
  gOpeningDialog = before;
}

// The chooser creates the window by this name, so registration must come before the first
// SeekDocEvas call.
void registerDocumentPicker() { core::registerWindow<frmSeekFF>(QStringLiteral("frmSeekFF")); }

}  // namespace pickers
