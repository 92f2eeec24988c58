/*
 * Turns the filled fields of a modal search form into one SQL condition text for the calling list
 * window and holds the four dialogs' shared parts. Run or F2 leads to ElabCondizioni, which asks
 * the dialog's buildCondition for the text, keeps it in the toolbar's Tag and hides the window;
 * result reads it from there. Field texts pass through fieldText and typed, and the sqlcond
 * builders quote them or return them as bound values. A DataCombo shows one column of a recordset
 * and moves that recordset to the chosen row, from which currentValue later takes the code. A
 * dialog has to call addBar in its constructor, because ElabCondizioni writes to the toolbar
 * without checking that it exists.
 */
#include "pickers/frmSqlA.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/formaperti.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "pickers/seekcf.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

// ---- Pieces -------------------------------------------------------------------------------

namespace sqlcond {

// Works on a copy because SostApici changes its argument in place. The result carries no quotes
// yet; blanks alone give an empty text, which buildCondition takes as an unfilled field.
QString typed(const QString& text) {
  QString t = text.trimmed();
  core::SostApici(t);
  return t;
}

QString fieldText(const QLineEdit* field) {
  if (!field) return QString();
  if (const auto* box = qobject_cast<const ui::MaskEdBox*>(field))
    // A date keeps only its digits; a text mask's blank prompts are spaces the text may hold.
    return box->Mask().contains(QLatin1Char('#')) ? box->ClipText().trimmed()
                                                  : box->Text().trimmed();
  return field->text().trimmed();
}

int fieldNumber(const QLineEdit* field) { return core::leadingNumber(fieldText(field)); }

// The "%" joins the text before quoting, so the wildcard lies inside the literal: CODDS and AB
// give CODDS LIKE 'AB%'. An empty t would give LIKE '%', which still drops rows whose column is
// Null, so callers test for empty first.
QString beginsWith(const QString& column, const QString& t) {
  return column + QStringLiteral(" LIKE ") + db::sql::quoteText(t + QLatin1Char('%'));
}

QString containsText(const QString& column, const QString& t) {
  return column + QStringLiteral(" LIKE ") +
         db::sql::quoteText(QLatin1Char('%') + t + QLatin1Char('%'));
}

QString equalsText(const QString& column, const QString& t) {
  return column + QStringLiteral(" = ") + db::sql::quoteText(t);
}

// Both ends become ISO literals, whose text order is also their date order: 4 March 2024 is
// '2024-03-04'. Unlike dateBetweenBound, this form has no special case for an empty start date.
QString dateBetween(const QString& column, const QString& from6, const QString& to6) {
  auto iso = [](const QString& text) -> QString {
    const QDate d = docengine::documentDate(text);
    return d.isValid() ? db::sql::quoteText(d.toString(Qt::ISODate)) : QStringLiteral("NULL");
  };
  return docengine::dateSql(column) + QStringLiteral(" BETWEEN ") + iso(from6) +
         QStringLiteral(" AND ") + iso(to6);
}

// The "%" is added to the bound value and not to the SQL text, so the piece keeps exactly one
// placeholder for its one value. Apostrophes are converted here, without a prior call to typed.
Bound beginsWithBound(const QString& column, const QString& t) {
  const QString pattern = db::sql::withTypographicApostrophes(t) + QLatin1Char('%');
  return {db::sql::typedColumn(column) + QStringLiteral(" LIKE UPPER(?)"), {pattern}};
}

Bound equalsTextBound(const QString& column, const QString& t) {
  const QString value = db::sql::withTypographicApostrophes(t);
  return {db::sql::typedColumn(column) + QStringLiteral(" = UPPER(?)"), {value}};
}

// The value is bound as it comes, with no trimming or apostrophe change. A Null v matches no row,
// since SQL never finds a column equal to Null.
Bound equalsBound(const QString& column, const QVariant& v) {
  const QString text = column + QStringLiteral(" = ?");
  return {text, {v}};
}

Bound dateBetweenBound(const QString& column, const QString& from6, const QString& to6) {
  auto iso = [](const QString& text) -> QVariant {
    // An empty start date is caught before parsing, so it becomes a real lower limit and not the
    // Null that an unreadable date gives.
    if (text.isEmpty()) return QStringLiteral("1900-01-01");
    const QDate d = docengine::documentDate(text);
    // The Null is typed as a string and still takes its place in the list, so the two placeholders
    // always meet two values.
    return d.isValid() ? QVariant(d.toString(Qt::ISODate))
                       : QVariant(QMetaType::fromType<QString>());
  };
  const QString text = docengine::dateSql(column) + QStringLiteral(" BETWEEN ? AND ?");
  return {text, {iso(from6), iso(to6)}};
}

Bound inBound(const QString& column, const QStringList& texts) {
  Bound b;
  // An empty list gives a piece without text, which Pieces::add skips: the list then sets no
  // condition at all. A caller that wants no rows for an empty list must handle that itself.
  if (texts.isEmpty()) return b;
  // One placeholder for each text, so three texts give "column IN (?, ?, ?)", with the values
  // added below in the same order.
  b.text = column + QStringLiteral(" IN (") +
           QStringList(texts.size(), QStringLiteral("?")).join(", ") + QLatin1Char(')');
  for (const QString& t : texts) b.values << t;
  return b;
}

QString currentValue(db::DataControl* data, const QString& column) {
  db::RecordsetPtr rs = data ? data->recordset() : nullptr;
  // Without a current row the word NULL goes out unquoted; a comparison "column = NULL" is never
  // true, so the search finds nothing instead of failing on the field read.
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return QStringLiteral("NULL");
  // A text literal compares with a text and a number column alike on both backends (the
  // code tables number their codes, the tables searched may keep them as text).
  const QVariant v = rs->field(column).Value();
  return v.isNull() ? QStringLiteral("NULL") : db::sql::quoteText(v.toString().trimmed());
}

QString catalogOf(const QString& family, const QString& folder) {
  // ElabNomeDB writes the finished name into its first argument, so the constant family name is
  // copied first.
  QString catalog = family;
  core::ElabNomeDB(catalog, folder);
  return catalog;
}

QString whereClause(const QString& condition) {
  if (condition.trimmed().isEmpty()) return QString();
  // The join is recognised only at the very start, in capitals and with its leading blank. A
  // dialog that writes it otherwise would get " WHERE " put in front. Any other text, such as DIST
  // = 1, becomes " WHERE DIST = 1", ready to append to a SELECT.
  if (condition.startsWith(QLatin1String(" INNER JOIN "))) return condition;
  return QStringLiteral(" WHERE ") + condition;
}

}  // namespace sqlcond

// ---- DataCombo ----------------------------------------------------------------------------

DataCombo::DataCombo(QWidget* parent, const QString& name, db::DataControl* control,
                     const QString& listField)
    : QComboBox(parent), data_(control), listField_(listField) {
  setObjectName(name);
  setEditable(true);
  // Enter on a typed text must not add an item: chosen relies on an item's index being the row's
  // distance from the first row.
  setInsertPolicy(QComboBox::NoInsert);
  setCurrentIndex(-1);
  connect(data_, &db::DataControl::recordsetChanged, this, &DataCombo::reload);
  // The activated signal comes from the user's choice and not from setCurrentIndex, so clearing
  // the selection in code leaves the recordset where it is.
  connect(this, &QComboBox::activated, this, &DataCombo::chosen);
}

void DataCombo::reload() {
  // Clearing and refilling change the current item several times; the blocker keeps listeners from
  // seeing these passing states.
  const QSignalBlocker quiet(this);
  clear();
  db::RecordsetPtr rs = data_->recordset();
  if (rs && rs->isOpen() && rs->RecordCount() > 0) {
    // Every row gets an item, blank ones too. Skipping a row here would shift the later indexes
    // and make chosen land on the wrong record.
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      addItem(rs->field(listField_).Value().toString().trimmed());
    rs->MoveFirst();
  }
  // Qt selects the first item added to an empty combo, so the selection is taken back. The
  // recordset nevertheless stands on its first row, which is why buildCondition looks at the
  // combo's text before it reads the row's code.
  setCurrentIndex(-1);
  setEditText(QString());
}

void DataCombo::chosen(int index) {
  // A choice in the list part: the recordset follows to the item's row.
  db::RecordsetPtr rs = data_->recordset();
  // A blank item leaves the recordset on its former row; the empty text alone tells buildCondition
  // to ignore the combo.
  if (index < 0 || currentText().trimmed().isEmpty() || !rs || !rs->isOpen()) return;
  data_->attempt([&] {
    // Move counts from the current row, so the recordset goes back to the start first: index 3
    // then reaches the fourth row whatever was chosen before.
    rs->MoveFirst();
    if (index > 0) rs->Move(index);
  });
}

// ---- SqlDialog ----------------------------------------------------------------------------

SqlDialog::SqlDialog(QWidget* parent, const QString& name, const QString& caption,
                     const QString& registryKey)
    : core::DesignedWindow(parent, name, caption), registryKey_(registryKey) {
  // An empty key means that the dialog is not registered. The destructor and unload test the same
  // key, so the three must stay in step.
  if (!registryKey_.isEmpty()) core::formAperti().Add(this, registryKey_);
}

SqlDialog::~SqlDialog() {
  if (!registryKey_.isEmpty()) core::formAperti().discard(registryKey_, this);
}

ui::ToolBands* SqlDialog::addBar(QBoxLayout* layout, const QString& barName, const QString& runTool,
                                 const QStringList& tools) {
  bar_ = new ui::ToolBands(this, layout, barName);
  ui::Band* band = bar_->addBand(core::kBand, ui::BandKind::ToolBar);
  // A tool's caption is its name, but the run tool's: "Esegui".
  for (const QString& t : tools)
    band->addTool(t, {.caption = t == QLatin1String("Run") ? QStringLiteral("Esegui") : t});
  // The run tool's name is captured by value because the connection outlives this call. Tools
  // other than the run tool and "Uscita" do nothing here.
  connect(bar_, &ui::ToolBands::toolClick, this,
          [this, runTool](const QString&, const QString& tool) {
            if (tool == runTool)
              ElabCondizioni();
            else if (tool == QLatin1String("Uscita"))
              cancel();
          });
  return bar_;
}

void SqlDialog::watchData(db::DataControl* control) {
  // The showBox flag is passed on by reference, so a change made by DataErrorBox reaches the
  // control that raised the error.
  connect(control, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
}

// Empty before a run and after a cancel, but also after a run with no field filled. Only the
// dialog's own Tag or caption tells the caller which of these happened.
QString SqlDialog::result() const { return bar_ ? bar_->property("Tag").toString() : QString(); }

void SqlDialog::ElabCondizioni() {
  core::runProcedure(QString(), [&] {
    QString text;
    // On false the dialog stays open and the Tag keeps its former text.
    if (!buildCondition(text)) return;
    // The text is stored before the window hides, so the waiting caller finds it. Hiding, unlike
    // cancel, leaves the dialog's own marker in place as the sign of an answer.
    bar_->setProperty("Tag", text);
    hide();
  });
}

void SqlDialog::cancel() {
  // A cancelled dialog is gone for its caller: no marker, no caption, no text.
  setProperty("Tag", QString());
  if (bar_) bar_->setProperty("Tag", QString());
  // Lets a derived dialog clear whatever else its caller reads as an answer, before the window
  // closes.
  forgetAnswer();
  ui::restorePointer();
  close();
}

void SqlDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    ElabCondizioni();
    return;
  }
  // Escape goes through cancel and not to the base class, so that marker and text are cleared and
  // the caller cannot take the closed dialog for an answered one.
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void SqlDialog::unload() {
  // ScaricaForm gets the object name, not the registry key; the key only decides whether the call
  // is made.
  if (!registryKey_.isEmpty()) core::ScaricaForm(objectName());
}

// ---- Shared set-up ------------------------------------------------------------------------

void loadDialogPicture(QLabel* image, const QString& file) {
  QString folder = QStringLiteral("#") + core::session().PathImmagini;
  QString name = file;
  core::VerifUDF(image, folder, name);
}

void upperMask(ui::MaskEdBox* box, int length) {
  box->setPromptChar(QLatin1Char(' '));
  // Length 3 gives the mask ">&&&". The positions left unfilled read as blanks, which fieldText
  // trims off.
  box->setMask(QStringLiteral(">") + QString(length, QLatin1Char('&')));
  box->setMaxLength(length);
}

void plainLength(ui::MaskEdBox* box, int length) { box->setMaxLength(length); }

void fillYesNo(QComboBox* combo) {
  combo->clear();
  // The order carries meaning: buildCondition writes the index itself as the value, NO as 0 and SI
  // as 1. The blank third item lets the user withdraw a choice.
  combo->addItems({QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral(" ")});
  combo->setCurrentIndex(-1);
}

// ---- frmSqlA ------------------------------------------------------------------------------

namespace {

// One row of the field table. The pointer to member lets the constructor create each box in a loop
// and still store it in its own public field.
struct AField {
  ui::MaskEdBox* frmSqlA::*box;
  const char* name;
  const char* label;
  int length;  // 0: no mask
};

// The order of the entries is the order of the grid rows. Fornitore and Cliente fall on rows 4 and
// 5, where the constructor places Cmd32 and Cmd33 by fixed numbers; moving an entry means moving
// the buttons too.
const AField kAFields[] = {
    {&frmSqlA::MaskEdBox4, "MaskEdBox4", "Codice", 15},
    {&frmSqlA::MaskEdBox2, "MaskEdBox2", "al", 15},
    {&frmSqlA::MaskEdBox7, "MaskEdBox7", "Codice Disegno", 15},
    {&frmSqlA::MaskEdBox5, "MaskEdBox5", "Descrizione", 50},
    {&frmSqlA::MaskEdBox6, "MaskEdBox6", "Fornitore", 40},
    {&frmSqlA::MaskEdBox3, "MaskEdBox3", "Cliente", 40},
    {&frmSqlA::MaskEdBox1, "MaskEdBox1", "Natura Merce", 0},
    {&frmSqlA::MaskEdBox39, "MaskEdBox39", "Ubicazione", 8},
};

}  // namespace

frmSqlA::frmSqlA(QWidget* parent)
    : SqlDialog(parent, QStringLiteral("frmSqlA"), QString(), QStringLiteral("Duecentouno")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addBar(layout, QStringLiteral("ActiveBarPrc"), QStringLiteral("Run"),
                        {QStringLiteral("Run"), QStringLiteral("Uscita")});
  auto* grid = new QGridLayout;
  int row = 0;
  for (const AField& f : kAFields) {
    auto* box = new ui::MaskEdBox(this, QString::fromLatin1(f.name));
    if (f.length > 0) upperMask(box, f.length);
    this->*(f.box) = box;
    grid->addWidget(ui::newLabel(this, QStringLiteral("Lbl") + QLatin1String(f.name),
                                 QString::fromUtf8(f.label)),
                    row, 0);
    grid->addWidget(box, row++, 1);
  }
  Cmd32 = ui::newControl<QPushButton>(this, QStringLiteral("Cmd32"));
  Cmd33 = ui::newControl<QPushButton>(this, QStringLiteral("Cmd33"));
  grid->addWidget(Cmd32, 4, 2);
  grid->addWidget(Cmd33, 5, 2);
  // The customer field and its button start disabled, and nothing in this class enables them.
  // buildCondition does not look at that state, so a text set there by code still counts.
  MaskEdBox3->setEnabled(false);
  Cmd33->setEnabled(false);

  DatGrupp = new db::DataControl(this, QStringLiteral("DatGrupp"));
  DatMarche = new db::DataControl(this, QStringLiteral("DatMarche"));
  DatCategorie = new db::DataControl(this, QStringLiteral("DatCategorie"));
  for (db::DataControl* d : {DatGrupp, DatMarche, DatCategorie}) watchData(d);
  // The data controls must exist before the combos, which connect to them at once. The controls
  // start without data; each combo fills itself when its recordset changes.
  DBCombo7 = new DataCombo(this, QStringLiteral("DBCombo7"), DatGrupp, QStringLiteral("TIPO"));
  DBCombo1 = new DataCombo(this, QStringLiteral("DBCombo1"), DatMarche, QStringLiteral("MARCA"));
  DBCombo2 = new DataCombo(this, QStringLiteral("DBCombo2"), DatCategorie, QStringLiteral("XXX"));
  const std::pair<QComboBox*, const char*> combos[] = {
      {DBCombo7, "Gruppo Merc."}, {DBCombo1, "Marca"}, {DBCombo2, "Categoria"}};
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  fillYesNo(Combo1);
  for (const auto& [combo, label] : combos) {
    grid->addWidget(
        ui::newLabel(this, QStringLiteral("Lbl") + combo->objectName(), QString::fromUtf8(label)),
        row, 0);
    grid->addWidget(combo, row++, 1);
  }
  grid->addWidget(ui::newLabel(this, QStringLiteral("LblCombo1"), QStringLiteral("Inventario")),
                  row, 0);
  grid->addWidget(Combo1, row++, 1);
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Situazione Scorte"));
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Sole Distinte Base"));
  Check3 = ui::newCheckBox(this, QStringLiteral("Check3"), QStringLiteral("Con Quantità > 0"));
  Check4 = ui::newCheckBox(this, QStringLiteral("Check4"), QStringLiteral("Soggetto Co.Na.I."));
  for (QCheckBox* c : {Check1, Check2, Check3, Check4}) grid->addWidget(c, row++, 1);
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  grid->addWidget(Image1, 0, 3, 4, 1);
  layout->addLayout(grid);

  connect(Cmd32, &QPushButton::clicked, this, [] {
    core::runProcedure(QStringLiteral("Sect. Cmd32_Click()"),
                       [] { SeekCF(QStringLiteral("F"), QStringLiteral("55")); });
  });
  connect(Cmd33, &QPushButton::clicked, this, [] {
    core::runProcedure(QStringLiteral("Sect. Cmd33_Click()"),
                       [] { SeekCF(QStringLiteral("C"), QStringLiteral("56")); });
  });

  // This comes last because the calls work on the finished window: the toolbar, the buttons,
  // Combo1 and Image1 must all exist by now.
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(0, QStringLiteral("frmSqlA"), this);
    core::DizionCmbBx(11, 10, Combo1);
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")}, 0);
    core::ActBarIco(Cmd32, QString(), {QStringLiteral("Supplier")}, 12);
    core::ActBarIco(Cmd33, QString(), {QStringLiteral("Customer")}, 12);
    loadDialogPicture(Image1, QStringLiteral("Icon5.jpg"));
  });
}

// Each filled field adds one piece, and all of them must hold. With nothing filled the text is
// empty and the answer is still true: the dialog hides and its caller lists without a filter.
bool frmSqlA::buildCondition(QString& text) {
  using namespace sqlcond;
  Pieces p;
  const QString from = typed(fieldText(MaskEdBox4));
  const QString to = typed(fieldText(MaskEdBox2));
  // The end code counts only together with a start code. A start code alone searches by beginning,
  // so AB gives CODICE LIKE 'AB%'.
  if (!from.isEmpty()) {
    // Each limit is compared with as many leading characters of CODICE as it has itself. From AB
    // to ADZ, the code ADZ99 is cut to ADZ and falls inside; compared whole, it would sort after
    // ADZ and be lost.
    if (!to.isEmpty())
      p.add(QStringLiteral("substr(CODICE, 1, %1) >= %2 AND substr(CODICE, 1, %3) <= %4")
                .arg(from.size())
                .arg(db::sql::quoteText(from))
                .arg(to.size())
                .arg(db::sql::quoteText(to)));
    else
      p.add(beginsWith(QStringLiteral("CODICE"), from));
  }
  auto like = [&](ui::MaskEdBox* box, const QString& column) {
    const QString t = typed(fieldText(box));
    if (!t.isEmpty()) p.add(beginsWith(column, t));
  };
  like(MaskEdBox7, QStringLiteral("CODDS"));
  like(MaskEdBox5, QStringLiteral("DESCRIZION"));
  const std::pair<ui::MaskEdBox*, const char*> alternatives[] = {{MaskEdBox6, "tbArtForn"},
                                                                 {MaskEdBox3, "tbCodAlt"}};
  // The name is looked up in a subquery, so an article with several matching rows is still listed
  // once, which a join would not ensure. NUMERO is qualified, so the caller's SELECT must know the
  // table as tbArticoli.
  for (const auto& [box, table] : alternatives) {
    const QString t = typed(fieldText(box));
    if (!t.isEmpty())
      p.add(QStringLiteral("tbArticoli.NUMERO IN (SELECT NUMERO FROM ") + QLatin1String(table) +
            QStringLiteral(" WHERE ") + beginsWith(QStringLiteral("NOMINATIVO"), t) +
            QLatin1Char(')'));
  }
  const std::tuple<DataCombo*, const char*, const char*> coded[] = {
      {DBCombo7, "CODICE_MRC", "CODICE_MRC"},
      {DBCombo1, "CODICE_MARC", "CODICE"},
      {DBCombo2, "CODICE_CAT", "CODICE"}};
  // The combo's text only decides whether the piece is added; the value is the code in the
  // recordset's current row. The groups keep it in CODICE_MRC, the other two tables in CODICE.
  for (const auto& [combo, column, code] : coded)
    if (!combo->Text().isEmpty())
      p.add(QLatin1String(column) + QStringLiteral(" = ") +
            currentValue(combo->data(), QLatin1String(code)));
  const QString nature = typed(fieldText(MaskEdBox1));
  if (!nature.isEmpty()) p.add(equalsText(QStringLiteral("NATMER"), nature));
  like(MaskEdBox39, QStringLiteral("UBICAZ"));
  // The blank item (2) and no choice (-1) add nothing, so articles of both kinds stay in the list.
  if (Combo1->currentIndex() == 0 || Combo1->currentIndex() == 1)
    p.add(QStringLiteral("INVENTARIO = ") + QString::number(Combo1->currentIndex()));
  // Check1 compares the stock to be expected with the minimum: 5 in stock + 10 ordered - 8
  // committed = 7, which is listed for a minimum of 10 but not for one of 7.
  const std::pair<QCheckBox*, const char*> checks[] = {
      {Check1, "QUANTITA + ORDINATO - IMPEGNATO < SCORTA_MIN"},
      {Check2, "DIST = 1"},
      {Check3, "QUANTITA > 0"},
      {Check4, "SOGGCONAI = 1"}};
  // Pieces are joined by AND without brackets, so a new piece that contains an OR must bring its
  // own.
  for (const auto& [check, piece] : checks)
    if (check->isChecked()) p.add(QLatin1String(piece));
  // All pieces here carry their values as literals, so the text is complete without the list of
  // bound values.
  text = p.text();
  return true;
}

}  // namespace pickers
