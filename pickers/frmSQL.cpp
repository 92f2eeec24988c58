/*
 * Lets the user write a statement, or pick a stored one, and leaves it in the window for the
 * opener; nothing is executed here. Combo1 holds the verb and Text1 the rest, and the two are
 * joined when a query is stored and split again when it is picked. Toolbar clicks and the F2 and
 * Esc keys meet in ActiveBarPrc_ToolClick. DatQuery's recordset feeds DBCombo1, whose items stand
 * in the same order as the visible rows, so a combo index serves as a row number. Run accepts the
 * dialog with the text intact, while a cancel empties it first.
 */
#include "pickers/frmSQL.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {
// The longest name accepted, in characters; ActiveBarPrc_TextChange cuts anything beyond it.
constexpr int kNameLength = 20;

// Forwards the window's own keys (F2 runs, Esc cancels) from whichever control has the
// focus, before the control sees them.
class KeyPreview : public QObject {
 public:
  explicit KeyPreview(frmSQL* form) : QObject(form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_F2) {
        form_->ActiveBarPrc_ToolClick(QStringLiteral("Run"));
        // Returning true consumes the key, so the focused control does not act on it as well.
        return true;
      }
      if (key == Qt::Key_Escape) {
        form_->ActiveBarPrc_ToolClick(QStringLiteral("Uscita"));
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  frmSQL* form_;
};
}  // namespace

frmSQL::frmSQL(QWidget* parent) : core::DesignedWindow(parent) {
  setObjectName(QStringLiteral("frmSQL"));
  setWindowTitle(QStringLiteral("Query (DB)"));

  DatQuery = new db::DataControl(this, QStringLiteral("DatQuery"));
  DatQuery->setObjectName(QStringLiteral("DatQuery"));

  ActiveBarPrc = new QToolBar(QStringLiteral("Principale"), this);
  ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
  // The first argument is the key that ActiveBarPrc_ToolClick compares, so it must match the names
  // there; the second is the caption the user sees.
  addTool(QStringLiteral("Salva"), QStringLiteral("Salva"), QStringLiteral("Salva Query"),
          QStyle::SP_DialogSaveButton);
  Nome = ui::newControl<QLineEdit>(ActiveBarPrc, QStringLiteral("Nome"));
  Nome->setMaximumWidth(180);
  QAction* nomeTool = ActiveBarPrc->addWidget(Nome);
  nomeTool->setObjectName(QStringLiteral("Nome"));
  addTool(QStringLiteral("Cancella"), QStringLiteral("Cancella"), QStringLiteral("Cancella Query"),
          QStyle::SP_TrashIcon);
  addTool(QStringLiteral("Aiuto"), QStringLiteral("Aiuto"), QString(), QStyle::SP_DialogHelpButton);
  addTool(QStringLiteral("Run"), QStringLiteral("Run"), QStringLiteral("Esegue Query"),
          QStyle::SP_MediaPlay);
  addTool(QStringLiteral("Uscita"), QStringLiteral("Uscita"), QStringLiteral("Uscita (Esc)"),
          QStyle::SP_DialogCloseButton);

  Label1 = ui::newLabel(this, QStringLiteral("Label1"), QString());
  DBCombo1 = ui::newControl<QComboBox>(this, QStringLiteral("DBCombo1"));

  Frame1 = ui::newControl<QGroupBox>(this, QStringLiteral("Frame1"));
  Combo1 = ui::newControl<QComboBox>(Frame1, QStringLiteral("Combo1"));
  Combo1->addItems({QStringLiteral("SELECT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")});
  Label2 = ui::newLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("DB.EXECUTE"));
  Text1 = ui::newControl<QPlainTextEdit>(Frame1, QStringLiteral("Text1"));

  auto* frameLayout = new QGridLayout(Frame1);
  frameLayout->addWidget(Label2, 0, 0);
  frameLayout->addWidget(Combo1, 0, 1);
  frameLayout->addWidget(Text1, 1, 0, 1, 2);

  auto* layout = new QVBoxLayout(this);
  // A dialog has no toolbar area of its own; the layout's menu bar slot keeps the toolbar across
  // the top.
  layout->setMenuBar(ActiveBarPrc);
  auto* top = new QHBoxLayout;
  top->addWidget(Label1, 1);
  top->addWidget(DBCombo1, 2);
  layout->addLayout(top);
  layout->addWidget(Frame1, 1);
  resize(560, 320);

  // The signal activated comes from a choice by the user, not from setCurrentIndex. DBCombo1_Click
  // can therefore set the verb to UPDATE without Combo1_Click clearing the text.
  connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
  connect(DBCombo1, &QComboBox::activated, this, &frmSQL::DBCombo1_Click);
  // Unlike activated, textChanged also fires for setText, so a name loaded from a stored query
  // passes the length check too.
  core::connectProcedure(Nome, &QLineEdit::textChanged, this,
                         QStringLiteral("Sect. ActiveBarPrc_TextChange()"),
                         [this] { ActiveBarPrc_TextChange(); });
  // A recordset assigned by the opener after construction fills the combo through this signal.
  connect(DatQuery, &db::DataControl::recordsetChanged, this, &frmSQL::fillQueryList);

  core::DizionForm(0, QStringLiteral("frmSQL"), this);

  // Installed last because findChildren returns only the controls that exist by now; one added
  // later would not forward F2 and Esc while it has the focus.
  auto* preview = new KeyPreview(this);
  installEventFilter(preview);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(preview);
}

frmSQL::~frmSQL() = default;

// The name is captured by value, since the click comes long after the argument is gone.
QAction* frmSQL::addTool(const QString& name, const QString& caption, const QString& toolTip,
                         int standardIcon) {
  QAction* a = ActiveBarPrc->addAction(
      style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardIcon)), caption);
  a->setObjectName(name);
  if (!toolTip.isEmpty()) a->setToolTip(toolTip);
  connect(a, &QAction::triggered, this, [this, name] { ActiveBarPrc_ToolClick(name); });
  return a;
}

void frmSQL::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Text1->setFocus();
}

// Esc, the tool Uscita and the close box all end here, so the text is emptied whichever way the
// user leaves.
void frmSQL::reject() {
  // Closing the window is a cancel: the opener applies nothing.
  Text1->clear();
  QDialog::reject();
}

void frmSQL::ActiveBarPrc_ToolClick(const QString& tool) {
  core::runTool(tool, {{"Salva", [this] { saveQuery(); }},
                       {"Cancella", [this] { deleteQuery(); }},
                       {"Aiuto", [this] { showHelp(); }},
                       {"Run", [this] { runQuery(); }},
                       {"Uscita", [this] { cancelQuery(); }}});
}

// Verb and text stay in Combo1 and Text1, where the opener can read them after the dialog closes.
void frmSQL::runQuery() { accept(); }

void frmSQL::showHelp() {
  // Long text 7 of the dictionary, in the notes editor on the user's language.
  int number = 7;
  QString text;
  core::DizionMemo(number, text);
}

void frmSQL::cancelQuery() { reject(); }

// Choosing UPDATE starts from an empty text; SELECT and DELETE keep what was typed.
void frmSQL::Combo1_Click() {
  if (Text1->isVisible()) Text1->setFocus();
  if (Combo1->currentText() == QLatin1String("UPDATE")) Text1->clear();
}

void frmSQL::DBCombo1_Click(int index) {
  core::runProcedure(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
    const db::Recordset::Ptr rs = DatQuery->recordset();
    if (!rs || rs->RecordCount() <= 0 || index < 0) return;
    // Moving the recordset is needed beyond this method: deleteQuery acts on the row made current
    // here.
    rs->moveToVisibleRow(index);
    const QVariant name = rs->field(QStringLiteral("NOME")).Value();
    Nome->setText(name.isNull() ? QString() : name.toString().trimmed());
    const QString query = rs->field(QStringLiteral("QUERY")).Value().toString();
    if (!query.isEmpty()) {
      // The three verbs have six letters each, so the rest starts at position 7. "SELECT * FROM T"
      // gives SELECT and "* FROM T". The match ignores case; a statement starting with another
      // word leaves Combo1 without a selection.
      Combo1->setCurrentIndex(Combo1->findText(query.left(6), Qt::MatchFixedString));
      Text1->setPlainText(query.mid(7).trimmed());
    }
  });
}

void frmSQL::ActiveBarPrc_TextChange() {
  const QString name = Nome->text().trimmed();
  if (name.size() > kNameLength) {
    ui::Dialogs::msgBox(core::DizionMsg(487), ui::vbOKOnly + ui::vbInformation);
    // This setText calls the method again, but the second pass finds at most 20 characters and
    // stops. A name of 23 characters loses its last three.
    Nome->setText(name.left(kNameLength));
  }
}

void frmSQL::fillQueryList() {
  DBCombo1->clear();
  const db::Recordset::Ptr rs = DatQuery->recordset();
  if (!rs) return;
  // Without a NOME column the combo stays empty.
  const int column = rs->fields().indexOf(QStringLiteral("NOME"));
  if (column < 0) return;
  for (int row = 0; row < rs->visibleRowCount(); ++row)
    DBCombo1->addItem(rs->valueAt(row, column).toString().trimmed());
  // Qt selects the first item added to an empty combo. Resetting to -1 leaves nothing chosen,
  // which is what deleteQuery tests before it deletes.
  DBCombo1->setCurrentIndex(-1);
}

void frmSQL::saveQuery() {
  const QString name = Nome->text().trimmed();
  if (name.isEmpty()) {
    ui::Dialogs::msgBox(core::DizionMsg(488), ui::vbOKOnly + ui::vbInformation);
    return;
  }
  if (Text1->toPlainText().trimmed().isEmpty()) {
    ui::Dialogs::msgBox(core::DizionMsg(489), ui::vbOKOnly + ui::vbInformation);
    Text1->setFocus();
    return;
  }
  const db::Recordset::Ptr rs = DatQuery->recordset();
  if (!rs) return;
  rs->Requery();
  int lockFlag = 0;
  // Starts a new row; a result other than 0 means it was refused, and nothing is stored. The name
  // is not looked up first, so saving does not change a query already stored under it.
  if (core::BlockDBAdo(2, rs, QString(), lockFlag) != 0) return;
  rs->field(QStringLiteral("NOME")).setValue(name);
  // One space between verb and text keeps the layout that DBCombo1_Click splits by position.
  rs->field(QStringLiteral("QUERY"))
      .setValue(QString(Combo1->currentText().trimmed() + " " + Text1->toPlainText().trimmed()));
  // The label's text is stored as data, so it has to hold the table name and not a mere caption.
  rs->field(QStringLiteral("TABELLA")).setValue(Label1->text());
  if (core::BlockDBAdo(1, rs, QString(), lockFlag) != 0) {
    // The failure was shown; name and statement are still in the window for another try.
    if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
    return;
  }
  // Rows and combo are refreshed together, since a combo index that no longer matches its row
  // would load or delete another query.
  rs->Requery();
  fillQueryList();
  ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbOKOnly + ui::vbInformation);
}

void frmSQL::deleteQuery() {
  Text1->clear();
  const db::Recordset::Ptr rs = DatQuery->recordset();
  if (!rs || rs->bof() || rs->eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbOKOnly + ui::vbInformation);
    return;
  }
  // An empty combo text means no query was picked since the last fill, so the recordset's current
  // row is not a choice of the user.
  if (DBCombo1->currentText().isEmpty()) {
    ui::Dialogs::msgBox(core::DizionMsg(490), ui::vbOKOnly + ui::vbInformation);
    return;
  }
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
  int lockFlag = 0;
  // Deletes the current row. If the lock layer refuses, rows and combo stay as they were.
  if (core::BlockDBAdo(3, rs, QString(), lockFlag) != 0) return;
  rs->Requery();
  fillQueryList();
}

}  // namespace pickers
