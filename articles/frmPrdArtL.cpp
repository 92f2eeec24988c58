/*
 * Edits the ten quantity and category levels of an article and its alternative codes per quantity.
 * The levels are fields of the article record, shared with the article window, and appear five at
 * a time: the scroll bar changes the page by binding the same five rows of controls to other
 * fields. The codes are rows of tbCodici in a grid with a recordset of its own, added with the
 * Insert key and removed from the toolbar. ApriListiniQta attaches the recordsets, runs the window
 * modally and unloads it.
 */
#include "articles/frmPrdArtL.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "articles/articlelist.h"
#include "articles/frmPrdArt.h"
#include "articles/subwindows.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "pickers/seeklookups.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// ApriListiniQta adds the window to the open forms under this key and unload() removes it, so both
// must use the same one.
const QString kQuantityListsKey = QStringLiteral("Duecento");
// These positions serve both to create the grid columns and to tell in afterCodeUpdate which one
// was edited.
constexpr int kCodeColumn = 0;
constexpr int kQuantityColumn = 1;

// The level marks of a page ("1° 2° 3° 4° 5°"), plain digits for an English US installation.
QString levelMarks(bool secondPage) {
  const core::Session& s = core::session();
  const bool plain = s.IsoPaese == QLatin1String("US") && s.Dizionario == QLatin1String("English");
  QStringList marks;
  // Only the last digit is shown, so level 10 appears as 0: the second page reads "6° 7° 8° 9°
  // 0°". Plain digits need both the US country code and the English dictionary.
  for (int level = secondPage ? 6 : 1; level <= (secondPage ? 10 : 5); ++level) {
    const QString digit = QString::number(level % 10);
    marks << (plain ? QString(digit + QLatin1Char(' ')) : QString(digit + QStringLiteral("°")));
  }
  return marks.join(QLatin1Char(' '));
}

// The field name is changed on the control as well as in the binding, because the focus handler of
// the categories asks the control for its field. Changing only one would make the picker work on a
// field of the other page.
void rebind(QWidget* w, const QString& field) {
  ui::SetDataField(w, field);
  if (ui::FieldBinding* binding = ui::FieldBinding::of(w)) binding->setDataField(field);
}

}  // namespace

// Builds the five rows for the first page, then calls VScroll1_Change itself at the end: the
// scroll bar already stands on 1 and sends no signal for it, yet the hidden box and the fields
// must match that page.
frmPrdArtL::frmPrdArtL(QWidget* parent)
    : ArticleSheet(parent, QStringLiteral("frmPrdArtL"),
                   QStringLiteral("Listini Q.tà/Categ. + Codici Alternativi Q.tà")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  // The tools are numbered from 0 in this order. setEditable reaches "Elimina Codice" as tool 0,
  // so it has to stay first.
  int id = 0;
  for (const char* name : {"Elimina Codice", "Stampa", "Uscita"})
    band->addTool(QString::fromUtf8(name), {.caption = QString::fromUtf8(name), .id = id++});
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Elimina Codice,Delete"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  // "Uscita" only hides the window; unloading is left to ApriListiniQta.
  connect(ActiveBar21, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runTool(t,
                  {{"Elimina Codice", [this] { EliminaCodice(); }},
                   {"Stampa", [this] { printImage(); }},
                   {"Uscita", [this] { hide(); }}},
                  QStringLiteral("Sect. ActiveBar21_ToolClick()"));
  });
  DatArticol = new db::DataControl(this, QStringLiteral("DatArticol"));
  DatCodQta = new db::DataControl(this, QStringLiteral("DatCodQta"));
  DatCateg = new db::DataControl(this, QStringLiteral("DatCateg"));
  reportDataErrors(this, {DatArticol, DatCodQta, DatCateg});
  // Each completed move refreshes the position kept in the caption and the Tag, and EliminaCodice
  // relies on that Tag.
  connect(DatCodQta, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatCodQta, reason); });

  auto* levels = new QGridLayout;
  layout->addLayout(levels);
  Label3 = ui::newLabel(this, QStringLiteral("Label3"), levelMarks(false));
  levels->addWidget(Label3, 0, 0, 1, 2);
  levels->addWidget(ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Q.tà >=")), 1, 0);
  levels->addWidget(ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Categoria")), 1,
                    1);
  // Control names and fields count from 1, the arrays from 0. Row 0 is the exception: the first
  // level has no quantity, so its box is bound to QTALIST6, the only field it ever shows, and its
  // category field is CODICE_CAT without a number.
  for (int r = 0; r < 5; ++r) {
    auto* quantity = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox%1").arg(r + 1));
    quantity->setFormat(QStringLiteral("#,###.#0"));
    if (r > 0)
      ui::FieldBinding::bind(quantity, DatArticol, QStringLiteral("QTALIST%1").arg(r + 1));
    else
      ui::FieldBinding::bind(quantity, DatArticol, QStringLiteral("QTALIST6"));
    MaskEdBox[size_t(r)] = quantity;
    auto* category = new docdialogs::DBList(this, QStringLiteral("Combo%1").arg(r + 1), DatCateg,
                                            QStringLiteral("XXX"), QStringLiteral("CODICE"));
    ui::FieldBinding::bind(
        category, DatArticol,
        r == 0 ? QStringLiteral("CODICE_CAT") : QStringLiteral("CODICE_CAT%1").arg(r + 1));
    Combo[size_t(r)] = category;
    levels->addWidget(quantity, r + 2, 0);
    levels->addWidget(category, r + 2, 1);
  }
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  // The value is the page number, 1 or 2, not a pixel offset.
  VScroll1->setRange(1, 2);
  levels->addWidget(VScroll1, 2, 2, 5, 1);
  // Never shown to the user: this box is the lock that keeps a category's picker from starting
  // again while its combo still has the focus.
  Check1 = new QCheckBox(this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->hide();

  GridCodQta = new ui::DataGrid(this, QStringLiteral("GridCodQta"));
  GridCodQta->Columns().Add(kCodeColumn).setDataField(QStringLiteral("CODICE"));
  GridCodQta->Columns()[kCodeColumn].setCaption(QStringLiteral("Codice"));
  GridCodQta->Columns().Add(kQuantityColumn).setDataField(QStringLiteral("QUANTITA"));
  GridCodQta->Columns()[kQuantityColumn].setCaption(QStringLiteral("Q.tà"));
  GridCodQta->setDataSource(DatCodQta);
  layout->addWidget(ui::newLabel(this, QStringLiteral("Label4"),
                                 QStringLiteral("Codici Alternativi per Quantità")));
  layout->addWidget(GridCodQta, 1);
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  layout->addWidget(Image1);

  core::DizionForm(0, objectName(), this);
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int) { VScroll1_Change(); });
  for (int r = 0; r < 5; ++r) {
    docdialogs::DBList* category = Combo[size_t(r)];
    core::onGotFocus(category, [this, category] {
      // The focus may come back to the combo when the picker closes, which would open it again
      // without end. The lock is therefore set before the picker runs and released only when the
      // combo loses the focus.
      if (Check1->isChecked() || !editable_) return;
      Check1->setChecked(true);
      core::runProcedure(QStringLiteral("Sect. Combo1_GotFocus()"), [&] {
        // The field name is read at this moment, so it follows the page: the second row gives
        // CODICE_CAT2 or CODICE_CAT7. The combo is then set from the record.
        pickers::ElabCampoDoc(5, this, ui::DataField(category));
        category->setBoundValue(DatArticol->recordset()->field(ui::DataField(category)).Value());
      });
      // Passing the focus on makes the combo lose it, which releases the lock for the next visit.
      focusNextChild();
    });
    core::onLostFocus(category, [this] { Check1->setChecked(false); });
    ui::MaskEdBox* quantity = MaskEdBox[size_t(r)];
    core::onLostFocus(quantity, [quantity] { core::VerifCampoNum(quantity, QStringLiteral("0")); });
  }
  // Refuses a change cell by cell in a read-only window, in addition to the grid's own update
  // setting.
  GridCodQta->setBeforeColUpdate([this](int, const QVariant&, const QVariant&, bool& cancel) {
    if (!editable_) cancel = true;
  });
  connect(GridCodQta, &ui::DataGrid::afterColUpdate, this, [this](int column) {
    core::runProcedure(QStringLiteral("Sect. GridCodQta_AfterColUpdate()"),
                       [&] { afterCodeUpdate(column); });
  });
  connect(GridCodQta, &ui::DataGrid::error, this, [](int, const QString&) {});
  GridCodQta->installEventFilter(this);
  VScroll1_Change();
}

frmPrdArtL::~frmPrdArtL() = default;

// The first page hides the top quantity box, as level 1 has a category but no quantity. The offset
// is what gets added to the row number: 0 for levels 1 to 5, and 5 for levels 6 to 10.
void frmPrdArtL::VScroll1_Change() {
  const bool second = VScroll1->value() != 1;
  Label3->setText(levelMarks(second));
  MaskEdBox[0]->setVisible(second);
  ElabVScroll1(second ? 5 : 0);
}

// With offset 5, row index 1 gives 5 + 1 + 1, so CODICE_CAT7 and QTALIST7, and index 4 gives level
// 10. Row 0 is handled apart because the first category field has no number. On the first page its
// quantity box is hidden and keeps its field.
void frmPrdArtL::ElabVScroll1(int offset) {
  core::runProcedure(QStringLiteral("Sect. ElabVScroll1()"), [&] {
    rebind(Combo[0], offset == 0 ? QStringLiteral("CODICE_CAT") : QStringLiteral("CODICE_CAT6"));
    for (int r = 1; r < 5; ++r) {
      rebind(Combo[size_t(r)], QStringLiteral("CODICE_CAT%1").arg(offset + r + 1));
      rebind(MaskEdBox[size_t(r)], QStringLiteral("QTALIST%1").arg(offset + r + 1));
    }
    if (offset == 5) rebind(MaskEdBox[0], QStringLiteral("QTALIST6"));
  });
}

// Normalises a code after it was typed: blanks trimmed, capitals, at most 20 characters, so " ab1
// " is stored as "AB1". It is written back only if that changed something. The quantity is checked
// whichever column was edited: 0, null or text that is not a number becomes 1.
void frmPrdArtL::afterCodeUpdate(int column) {
  const db::RecordsetPtr rs = DatCodQta->recordset();
  if (!onRow(rs)) return;
  if (column == kCodeColumn) {
    const QString code = rs->field(QStringLiteral("CODICE")).Value().toString();
    const QString stored = code.trimmed().toUpper().left(20);
    if (stored != code) core::AggRecAdo(1, rs, QStringLiteral("CODICE"), stored);
  }
  if (rs->field(QStringLiteral("QUANTITA")).Value().toDouble() == 0)
    core::AggRecAdo(1, rs, QStringLiteral("QUANTITA"), 1);
}

// Adds a row for the article and gives it the quantity 1, the same default as in afterCodeUpdate.
// NUMERO ties the row to the article; the query in ApriListiniQta selects by it. If adding the row
// fails, the method stops, so the quantity is not written into a row that was current before.
void frmPrdArtL::NuovoCodice() {
  const db::RecordsetPtr rs = DatCodQta->recordset();
  const db::RecordsetPtr article = DatArticol->recordset();
  if (!editable_ || !rs || !rs->isOpen() || !onRow(article)) return;
  if (core::AggRecAdo(2, rs, QStringLiteral("NUMERO"),
                      article->field(QStringLiteral("NUMERO")).Value()) != 0)
    return;
  core::AggRecAdo(1, rs, QStringLiteral("QUANTITA"), 1);
  // Made current as a move does: its position in the caption and the Tag.
  rs->setBookmark(rs->Bookmark());
  // The cursor is left in the code column, where the new row still has to be filled in.
  GridCodQta->setCol(kCodeColumn);
  GridCodQta->setFocus();
}

// A read-only window returns silently, while a missing row or a Tag of "0" brings a message. The
// deletion needs the user's consent, and the rows are read again only if it succeeded.
void frmPrdArtL::EliminaCodice() {
  const db::RecordsetPtr rs = DatCodQta->recordset();
  if (!editable_) return;
  if (!onRow(rs) || DatCodQta->Tag() == QLatin1String("0")) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  int flag = 0;
  if (core::BlockDBAdo(3, rs, QString(), flag) != 0) return;
  rs->Requery();
}

// The delete tool follows the flag both ways, but the editors are only ever disabled, so a later
// true would not open them again. The scroll bar is left out on purpose of the list of disabled
// controls: both pages can still be viewed read-only.
void frmPrdArtL::setEditable(bool editable) {
  editable_ = editable;
  ActiveBar21->band(core::kBand)->toolAt(0)->setEnabled(editable);
  if (editable) return;
  for (QWidget* w : std::initializer_list<QWidget*>{Combo[0], Combo[1], Combo[2], Combo[3],
                                                    Combo[4], MaskEdBox[0], MaskEdBox[1],
                                                    MaskEdBox[2], MaskEdBox[3], MaskEdBox[4]})
    w->setEnabled(false);
  GridCodQta->setAllowUpdate(false);
}

// Insert is consumed here and does not reach the grid, even in a read-only window, where
// NuovoCodice returns without adding. Other events go to the base class.
bool frmPrdArtL::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GridCodQta && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
    core::runProcedure(QStringLiteral("Sect. GridCodQta_KeyDown()"), [&] { NuovoCodice(); });
    return true;
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

// The open forms were given a pointer to a local window of ApriListiniQta, so the entry has to go
// before that object is destroyed.
void frmPrdArtL::unload() { core::formAperti().discard(kQuantityListsKey, this); }

// Categories and article come from the article window's own recordsets; only the codes are opened
// here. The categories are attached first, so the combos have their rows when the article's values
// arrive. The article recordset must stand on a row, as its NUMERO selects the codes: article 42
// gives "WHERE NUMERO = 42".
int ApriListiniQta(frmPrdArt* article, bool editable) {
  if (!article) return -1;
  frmPrdArtL w(article);
  core::formAperti().Add(&w, kQuantityListsKey);
  w.setWindowTitle(core::DizionMsg(1297));
  w.DatCateg->setRecordset(article->DatCateg->recordset());
  w.DatArticol->setRecordset(article->DatArticol->recordset());
  const qlonglong number =
      article->DatArticol->recordset()->field(QStringLiteral("NUMERO")).Value().toLongLong();
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  if (core::ApriDBAdo(&w, w.DatCodQta, core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                      QStringLiteral("SELECT * FROM tbCodici WHERE NUMERO = ") +
                          db::sql::number(number) + QStringLiteral(" ORDER BY Codice"),
                      cn, rs) != 0)
    return -1;
  w.setEditable(editable);
  // The window opens on the codes: a category combo runs its picker as it takes the focus.
  w.GridCodQta->setFocus();
  w.exec();
  w.Form_Unload();
  article->activateWindow();
  return 0;
}

// The arguments are the article window and the editable flag. Without a valid window the call ends
// with -1, and a missing flag reads as false, hence read-only.
void registerQuantityListsWindow() {
  core::registerWindow<frmPrdArtL>(QStringLiteral("frmPrdArtL"));
  core::registerOpener(QStringLiteral("ApriListiniQta"), [](QVariantList& args) {
    ApriListiniQta(qobject_cast<frmPrdArt*>(args.value(0).value<QObject*>()),
                   args.value(1).toBool());
  });
}

}  // namespace articles
