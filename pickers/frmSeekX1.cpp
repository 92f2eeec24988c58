/*
 * Asks for two values in one modal form whose behaviour is switched by the text of the hidden
 * label vrf. The constructor builds the controls and connects their signals; focus-loss handlers
 * then check a field according to the mode, and in mode "100" ElabMis1Mis2 also looks the pair up
 * in the measure table and shows the cell it finds. Conferma_Click validates and hides the form,
 * while Uscita_Click empties both fields before hiding it, so the result stays readable in the
 * controls. The handlers read the mode afresh, so vrf has to be set before the user can leave a
 * field or confirm. registerMeasureTables declares the two tables that the lookup joins.
 */
#include "pickers/frmSeekX1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "docengine/schemacolumns.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Shared by the table declaration, the SELECT list and the column scan of ElabMis1Mis2, which have
// to agree: a scan past the selected columns would ask the recordset for a field it does not have.
constexpr int kMeasureColumns = 100;

// The number of a field's text as the number check reads it, so that the decimal comma of an
// Italian installation counts ("0,5" is a measure, not 0); else its leading number (0 for an
// empty one).
double x1Value(const ui::MaskEdBox* field) {
  // The fields use a blank as prompt character, so untyped mask positions arrive as spaces and
  // have to go before the text is parsed.
  const QString text = field->Text().trimmed();
  bool ok = false;
  const double v = core::CDblNum(text, &ok);
  return ok ? v : core::ValNum(text, nullptr);
}

// A date of the "##-##-##" fields, in the installation's order.
QDate x1Date(const ui::MaskEdBox* field) {
  return db::sql::zdate(field->Text(), core::session().IsoPaese == QLatin1String("US"));
}

void x1DataErrors(QObject* owner, db::DataControl* control) {
  // The owner is the context object of the connection, so Qt drops the connection when the dialog
  // is destroyed.
  QObject::connect(control, &db::DataControl::error, owner,
                   [](int number, const QString& description, bool& showBox) {
                     core::DataErrorBox(number, description, showBox, QString());
                   });
}

// The statement of the measure table of one article: each row of tbXDati with the column
// values of its tbXConf row (X_CAMPOj) and its cells (XX_CAMPOj), by ascending first measure.
QString measureStatement() {
  // Both tables name their columns CAMPO1, CAMPO2 and so on, so the aliases are what keeps them
  // apart. For j = 1 the loop adds "tbXConf.CAMPO1 AS X_CAMPO1, tbXDati.CAMPO1 AS XX_CAMPO1"; with
  // NUMERO and CAMPO0 the statement selects 202 columns.
  QString columns = QStringLiteral("tbXDati.NUMERO, tbXDati.CAMPO0");
  for (int j = 1; j <= kMeasureColumns; ++j) {
    const QString n = QString::number(j);
    columns += QStringLiteral(", tbXConf.CAMPO") + n + QStringLiteral(" AS X_CAMPO") + n +
               QStringLiteral(", tbXDati.CAMPO") + n + QStringLiteral(" AS XX_CAMPO") + n;
  }
  // The ascending order is part of the lookup: ElabMis1Mis2 stops at the first row that is large
  // enough, which is the nearest one only when the rows are sorted.
  return QStringLiteral("SELECT ") + columns +
         QStringLiteral(
             " FROM tbXDati INNER JOIN tbXConf ON tbXDati.NUMERO = tbXConf.NUMERO"
             " WHERE tbXDati.NUMERO = ? ORDER BY tbXDati.CAMPO0");
}

// Headings and cells are text columns, so a missing value can be an empty or blank text as well as
// NULL; both count as missing.
bool blankValue(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

// An article has one heading row, as tbXConf is keyed by NUMERO, but many measure rows, as tbXDati
// is keyed by its own SQZ and merely indexed by NUMERO. The join of measureStatement relies on
// this to return each measure row once.
void registerMeasureTables() {
  using namespace docengine::columns;
  // Per article (NUMERO, 0 for a table all articles share): the layout with its title, the
  // names of its two dimensions, the width of its value columns, its picture (PATHH with the
  // drive RETE when that is not the data drive), and the column headings CAMPO1 to CAMPO100,
  // which are the second measure's values (tbXConf); the rows of the first measure CAMPO0
  // with their cells (tbXDati). A missing value is NULL: it ends the columns of a row.
  QList<Column> conf{integer("NUMERO"), text("TITOLO", 50), text("RIGA", 20), text("COLONNA", 20),
                     integer("COLONNADIM", QStringLiteral("1000"))};
  numbered(conf, QStringLiteral("CAMPO"), 1, kMeasureColumns,
           [](const QString& n) { return text(n, 10); });
  conf << text("PATHH", 255) << text("RETE", 2);
  QList<Column> data{identity("SQZ"), integer("NUMERO"), number("CAMPO0", QString())};
  numbered(data, QStringLiteral("CAMPO"), 1, kMeasureColumns,
           [](const QString& n) { return text(n, 40); });
  platform::db::schema::declare(
      {table("ARTICOLI", "tbXConf", conf, {"NUMERO"}),
       table("ARTICOLI", "tbXDati", data, {"SQZ"}, {Index{"ixXDatiNumero", {"NUMERO"}, false}})});
}

// The control members have no initial value, so each must be created before a binding, a focus
// handler or a loop below uses its pointer.
frmSeekX1::frmSeekX1(QWidget* parent) : core::DesignedWindow(parent, "frmSeekX1", QString()) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Conferma"), {.caption = QStringLiteral("Conferma (F2)")});
  band->addTool(QStringLiteral("DB"),
                {.caption = QStringLiteral("[ DB ]"), .type = ui::ToolType::Check});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita (Esc)")});
  // The tool exists although it is hidden, so db() can read its checked state in any case.
  tool(QStringLiteral("DB"))->setVisible(false);
  // "DB" needs no branch here: it is a check tool whose state is asked for through db().
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) {
            if (name == QLatin1String("Conferma")) Conferma_Click();
            if (name == QLatin1String("Uscita")) Uscita_Click();
          });

  Label3 = ui::newLabel(this, QStringLiteral("Label3"), QString());
  Label1 = ui::newLabel(this, QStringLiteral("Label1"), QString());
  vrf = ui::newLabel(this, QStringLiteral("vrf"), QString());
  vrf->hide();
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  layout->addWidget(Label3);
  layout->addWidget(Label1);
  auto* fields = new QGridLayout;
  layout->addLayout(fields);
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  MaskEdBox3 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox3"));
  MaskEdBox3->setFormat(QStringLiteral("#,###.#0"));
  // Blanks for the positions not typed, so that a field's trimmed text is what was typed.
  for (ui::MaskEdBox* f : {MaskEdBox1, MaskEdBox2, MaskEdBox3}) f->setPromptChar(QLatin1Char(' '));
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Combo7 = ui::newControl<QComboBox>(this, QStringLiteral("Combo7"));
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  // The operators of the formula, in the order of the settings' positions 0 to 3.
  for (QComboBox* list : {Combo7, Combo1})
    list->addItems(
        {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")});
  Label11 = ui::newLabel(this, QStringLiteral("Label11"), QString());
  Label12 = ui::newLabel(this, QStringLiteral("Label12"), QString());
  Label13 = ui::newLabel(this, QStringLiteral("Label13"), QString());
  fields->addWidget(MaskEdBox1, 0, 0);
  fields->addWidget(Combo7, 0, 1);
  fields->addWidget(MaskEdBox2, 0, 2);
  fields->addWidget(Combo1, 0, 3);
  fields->addWidget(MaskEdBox3, 0, 4);
  fields->addWidget(Text1, 0, 5);
  fields->addWidget(Label11, 1, 0);
  fields->addWidget(Label12, 1, 2);
  fields->addWidget(Label13, 1, 4);
  Mis1Mis2 = ui::newLabel(this, QStringLiteral("Mis1Mis2"), QStringLiteral("."));
  Mis1Mis2->setToolTip(QStringLiteral("Valori fittizi ricavati da DB ..."));
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"),
                           QStringLiteral("anche Impegni Produzione ..."));
  Command13 = ui::newControl<QPushButton>(this, QStringLiteral("Command13"));
  Command13->setText(QStringLiteral("Aiuto"));
  layout->addWidget(Mis1Mis2);
  layout->addWidget(Check1);
  layout->addWidget(Command13);
  layout->addWidget(Image1);
  // These controls start hidden and are shown on demand. Showing Text1 has an effect beyond the
  // display: Conferma_Click takes it as the request to lock the row in mode "100".
  for (QWidget* w :
       std::initializer_list<QWidget*>{MaskEdBox3, Text1, Combo7, Combo1, Mis1Mis2, Check1})
    w->hide();

  DatArticol = new db::DataControl(this, QStringLiteral("DatArticol"));
  DatDB = new db::DataControl(this, QStringLiteral("DatDB"));
  x1DataErrors(this, DatArticol);
  x1DataErrors(this, DatDB);
  ui::FieldBinding::bind(MaskEdBox1, DatArticol, QStringLiteral("VALORE1"));
  ui::FieldBinding::bind(MaskEdBox2, DatArticol, QStringLiteral("VALORE2"));
  ui::FieldBinding::bind(MaskEdBox3, DatArticol, QStringLiteral("PESONETTO"));
  ui::FieldBinding::bind(Text1, DatArticol, QStringLiteral("UNITA_MISP"));

  for (ui::MaskEdBox* f : {MaskEdBox1, MaskEdBox2, MaskEdBox3})
    core::onGotFocus(f, [f] { f->selectAll(); });
  core::onLostFocus(MaskEdBox1, [this] { MaskEdBox1_LostFocus(); });
  core::onLostFocus(MaskEdBox2, [this] { MaskEdBox2_LostFocus(); });
  // Unlike the other two fields, this one is checked in the same way in every mode. An empty field
  // may be left; a non-zero result of the check brings the focus back.
  core::onLostFocus(MaskEdBox3, [this] {
    if (!MaskEdBox3->Text().trimmed().isEmpty() && core::VerifCampoNum(MaskEdBox3, QString()) != 0)
      MaskEdBox3->setFocus();
  });
  connect(Command13, &QPushButton::clicked, this, [] {
    int memo = 24;
    QString text;
    core::DizionMemo(memo, text);
  });

  core::ActBarIco(
      ActiveBar21, core::kBand,
      {QStringLiteral("Conferma,Select"), QStringLiteral("DB,Data"), QStringLiteral("Uscita,Exit")},
      0);
  core::ActBarIco(Command13, QString(), {QStringLiteral(",Help")}, 5);
}

// The focus handlers capture this and the fields. They are ended here because the child widgets
// are destroyed later, by the base class, when a handler would run on a half-destroyed dialog.
frmSeekX1::~frmSeekX1() { core::endFocusHandlers(this); }

ui::Tool* frmSeekX1::tool(const QString& name) const {
  // The callers in this class use the result without a check, so the name must be one of the tools
  // added in the constructor.
  return ActiveBar21->tool(core::kBand, name);
}

bool frmSeekX1::db() const { return tool(QStringLiteral("DB"))->checked(); }

QString frmSeekX1::mode() const { return vrf->text().trimmed(); }

// exec() runs its own event loop until the dialog is hidden, so the hide() calls in Conferma_Click
// and Uscita_Click are what gives control back to the caller.
void frmSeekX1::showModal() {
  ui::restorePointer();
  exec();
}

// With onlyFilled an empty field can be left without a check, as mode "100" needs it; otherwise an
// empty text goes through the number check as well.
void frmSeekX1::leaveNumber(ui::MaskEdBox* field, bool onlyFilled) {
  if (onlyFilled && field->Text().trimmed().isEmpty()) return;
  if (core::VerifCampoNum(field, QString()) != 0) field->setFocus();
}

void frmSeekX1::MaskEdBox1_LostFocus() {
  const QString m = mode();
  if (m == QLatin1String("2")) {
    // Leaving the field with 7 proposes the range 7 to 7, which the confirm accepts because it
    // refuses just a second number below the first.
    MaskEdBox2->setText(MaskEdBox1->Text());
  } else if (m == QLatin1String("10")) {
    core::VerifMaskData(MaskEdBox1, false, 0, true);
  } else if (m == QLatin1String("99") || m == QLatin1String("100")) {
    leaveNumber(MaskEdBox1, m == QLatin1String("100"));
    if (m == QLatin1String("100")) ElabMis1Mis2();
  }
}

void frmSeekX1::MaskEdBox2_LostFocus() {
  const QString m = mode();
  if (m == QLatin1String("10")) {
    core::VerifMaskData(MaskEdBox2, false, 0, true);
  } else if (m == QLatin1String("99") || m == QLatin1String("100")) {
    leaveNumber(MaskEdBox2, m == QLatin1String("100"));
    if (m == QLatin1String("100")) ElabMis1Mis2();
  }
}

// A refusal returns with the dialog still open, so the user can correct the values. err stays
// empty unless something throws, and the MsgErrore at the end is reached by the final hide() or an
// exception, not by the early returns.
void frmSeekX1::Conferma_Click() {
  core::ErrObject err;
  try {
    const QString m = mode();
    const double first = x1Value(MaskEdBox1);
    const double second = x1Value(MaskEdBox2);
    auto refuse = [](int message) {
      ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation, ui::Dialogs::programTitle());
    };
    if (m == QLatin1String("100")) {
      if (first == 0 && second == 0) {
        Uscita_Click();
        return;
      }
      if (first == 0 || second == 0) return;
      // isVisibleTo asks whether Text1 itself has been hidden, independently of whether the dialog
      // is on the screen at that moment.
      if (Text1->isVisibleTo(this)) {
        db::RecordsetPtr rs = DatArticol->recordset();
        if (core::BlockDBAdo(1, rs, QStringLiteral("VALORE1"), lockFlag) != 0) return;
      }
      hide();
      return;
    }
    if (first == 0 || second == 0) {
      refuse(99);
      return;
    }
    // 10 to 5 is refused and both fields start again, while 5 to 5 passes as a range of one
    // number.
    if (m == QLatin1String("2") && second < first) {
      refuse(269);
      MaskEdBox1->setText(QString());
      MaskEdBox2->setText(QString());
      return;
    }
    // The comparison needs real dates: in day-first order the text 05-02-24 sorts before 10-01-24
    // although it is the later day. Equal dates pass, giving a range of one day.
    if (m == QLatin1String("10") && x1Date(MaskEdBox1) > x1Date(MaskEdBox2)) {
      refuse(268);
      return;
    }
    hide();
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

void frmSeekX1::Uscita_Click() {
  MaskEdBox1->setText(QString());
  MaskEdBox2->setText(QString());
  hide();
}

void frmSeekX1::keyPressEvent(QKeyEvent* event) {
  // F2 is consumed here; other keys, Esc among them, go on to the base class, whose cancel comes
  // back through reject().
  if (event->key() == Qt::Key_F2) {
    Conferma_Click();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// Esc and the close box cancel; the dialog stays loaded for its caller.
void frmSeekX1::reject() { Uscita_Click(); }

// Rounds both measures up to the next ones in the table. With rows 100 and 200 and headings 50, 80
// and 120, the input 150 and 60 skips row 100, takes row 200, skips heading 50 and takes 80, the
// second column; the Tag becomes "2" and the text begins with "[200  x 80] -> ".
void frmSeekX1::ElabMis1Mis2() {
  try {
    if (mode() != QLatin1String("100") || core::session().NoFatMlt != 5) return;
    if (MaskEdBox1->Text().trimmed().isEmpty() || MaskEdBox2->Text().trimmed().isEmpty()) return;
    tool(QStringLiteral("Conferma"))->setEnabled(true);
    // The previous result goes before the search starts, so that a lookup ending early, without a
    // match or with an error, does not leave the cell of older measures on display.
    Mis1Mis2->hide();
    Mis1Mis2->setText(QString());
    const double first = x1Value(MaskEdBox1);
    const double second = x1Value(MaskEdBox2);
    const db::RecordsetPtr row = DatArticol->recordset();
    // Without an open recordset standing on a row the article stays null, and the query below then
    // binds 0, the number of the shared table.
    const QVariant article = row && row->isOpen() && !row->bof() && !row->eof()
                                 ? row->field(QStringLiteral("NUMERO")).Value()
                                 : QVariant();
    db::ConnectionPtr cn;
    db::RecordsetPtr opened;
    if (core::ApriDBAdo(nullptr, DatDB, core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                        QString(), cn, opened) != 0)
      return;
    auto rs = db::Recordset::create();
    rs->Open(measureStatement(), cn, db::adOpenKeyset, db::adLockReadOnly,
             {article.isNull() ? QVariant(0) : article});
    DatDB->setConnectionString(cn->ConnectionString());
    DatDB->setRecordset(rs);
    for (; !rs->eof(); rs->MoveNext()) {
      const QVariant c0 = rs->field(QStringLiteral("CAMPO0")).Value();
      // Rows without a usable first measure are passed over. Because of the sorting, the first row
      // that gets past this test holds the smallest measure not below the one typed.
      if (c0.isNull() || c0.toDouble() == 0 || c0.toDouble() < first) continue;
      for (int j = 1; j <= kMeasureColumns; ++j) {
        const QString n = QString::number(j);
        const QVariant value = rs->field(QStringLiteral("X_CAMPO") + n).Value();
        // A blank heading ends the columns, so the second measure is larger than the table covers
        // and nothing is shown.
        if (blankValue(value)) return;
        if (value.toDouble() < second) continue;
        const QVariant cell = rs->field(QStringLiteral("XX_CAMPO") + n).Value();
        // An empty cell means there is no value for this pair; the search does not move on to a
        // larger size.
        if (blankValue(cell)) return;
        Mis1Mis2->setText(QStringLiteral("[") + c0.toString() + QStringLiteral(" ") +
                          QStringLiteral(" x ") + value.toString() + QStringLiteral("] -> ") +
                          cell.toString());
        ui::SetTag(Mis1Mis2, n);
        Mis1Mis2->show();
        return;
      }
      // Just the first row that is large enough is examined. This point is reached when its 100
      // headings are all below the second measure, and a further row would have the same headings.
      return;
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabMis1Mis2()"));
  }
}

}  // namespace pickers
