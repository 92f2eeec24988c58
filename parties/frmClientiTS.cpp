/*
 * Maintains loyalty cards in a list tab and a card tab over one data control, and doubles as a
 * picker that puts a chosen card into a document. ApriTessere prepares the window: it limits the
 * list, sets what can be edited, and for picking hides the card tab and marks the Tag.
 * core::ListCard manages the list and card and calls back through hooks for the locking query, the
 * tools and the pick. NuovaTessera creates or chooses a card depending on whether the card tab is
 * visible. Searches need StrAdo0, which ApriTessere fills.
 */
#include "parties/frmClientiTS.h"

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "docengine/recorddata.h"
#include "pickers/elabscarica.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// A marker rather than a caption: ApriTessere writes it into the Tag, selecting() tests it, and it
// is tested again once the window has ended.
const QString kSelecting = QStringLiteral("Seleziona Tessera Cliente");
// Likewise a marker: Stampa puts it on the print dialog and goes on only if it is still there
// afterwards.
const QString kCardsPrint = QStringLiteral("Stampe Tessere");

struct CardsTool {
  const char* name;
  int id;
  const char* caption;
  const char* tip;
};
// The ids do not follow the order: "Scarica" stands third but has id 4. cardShown finds the tools
// by id and ApriTessere partly by position, so a tool inserted among the first three changes what
// toolAt reaches.
const CardsTool kCardsTools[] = {
    {"Nuovo", 0, "Nuovo", "Nuovo"},
    {"Cancella", 1, "Cancella", "Cancella"},
    {"Scarica", 4, "Download", "Scarica Tessere"},
    {"Stampa", 2, "Stampa", ""},
    {"Uscita", 3, "Uscita", "Uscita (Esc)"},
};

// An empty mask or a length of 0 leaves that property as the box was constructed.
ui::MaskEdBox* cardBox(QWidget* parent, const QString& name, const QString& mask = QString(),
                       int length = 0) {
  auto* b = new ui::MaskEdBox(parent, name);
  if (!mask.isEmpty()) b->setMask(mask);
  if (length > 0) b->setMaxLength(length);
  return b;
}

// The point columns can be null; null counts as 0 in the sums.
double pointsOf(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// A six-digit date text (day, month, two-digit year); null for none.
QDate sixDigitDate(const QString& text) {
  // 150324 becomes 15 March of the year that FullYear makes of 24. A text of another length, or a
  // day the month does not have, ends as an invalid date, which NuovaTessera takes as no limit.
  const QString t = text.trimmed();
  if (t.size() != 6) return QDate();
  return QDate(core::FullYear(t.mid(4, 2).toInt()), t.mid(2, 2).toInt(), t.left(2).toInt());
}

}  // namespace

frmClientiTS::frmClientiTS(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmClientiTS"),
                           QStringLiteral("Tessere Cliente")) {
  resize(780, 600);
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const CardsTool& t : kCardsTools)
    band->addTool(
        QString::fromUtf8(t.name),
        {.caption = QString::fromUtf8(t.caption), .id = t.id, .toolTip = QString::fromUtf8(t.tip)});
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;

  auto* list = new QVBoxLayout(tabs.list);
  auto* searches = new QHBoxLayout;
  Label6 = ui::newLabel(tabs.list, QStringLiteral("Label6"), QStringLiteral("Tessere Cliente"));
  MaskEdBox13 =
      cardBox(tabs.list, QStringLiteral("MaskEdBox13"), QStringLiteral(">") + QString(40, '&'));
  MaskEdBox9 =
      cardBox(tabs.list, QStringLiteral("MaskEdBox9"), QStringLiteral(">") + QString(15, '&'));
  MaskEdBox9->setToolTip(QStringLiteral("Ricerca per ..."));
  searches->addWidget(Label6);
  searches->addWidget(MaskEdBox13);
  searches->addWidget(MaskEdBox9);
  list->addLayout(searches);
  GridMov = new ui::DataGrid(tabs.list, QStringLiteral("GridMov"));
  const std::pair<const char*, const char*> columns[] = {
      {"SQZ", "Rif."},           {"NUMTESS", "N° Tessera"},
      {"DATA", "Emissione"},     {"DATADAL", "Validità dal"},
      {"DATAAL", "Validità al"}, {"NOMINATIVO", "Cliente"}};
  for (int i = 0; i < 6; ++i) {
    GridMov->Columns().Add(i).setDataField(QString::fromLatin1(columns[i].first));
    GridMov->Columns()[i].setCaption(QString::fromUtf8(columns[i].second));
    // DATA, DATADAL and DATAAL are stored as plain digits and get their dashes from this format.
    if (i >= 2 && i <= 4) GridMov->Columns()[i].setNumberFormat(QStringLiteral("0#-##-##"));
  }
  GridMov->setDataSource(DatMov);
  list->addWidget(GridMov, 1);

  QWidget* c = tabs.card;
  auto* card = new QGridLayout(c);
  const QString date = QStringLiteral("##-##-##");
  MaskEdBox1 = cardBox(c, QStringLiteral("MaskEdBox1"), QStringLiteral(">") + QString(15, '&'));
  MaskEdBox5 = cardBox(c, QStringLiteral("MaskEdBox5"), QString(), 20);
  MaskEdBox2 = cardBox(c, QStringLiteral("MaskEdBox2"), date);
  MaskEdBox3 = cardBox(c, QStringLiteral("MaskEdBox3"), date);
  MaskEdBox4 = cardBox(c, QStringLiteral("MaskEdBox4"), date);
  MaskEdBox6 = cardBox(c, QStringLiteral("MaskEdBox6"), QString(), 50);
  MaskEdBox7 = cardBox(c, QStringLiteral("MaskEdBox7"), QString(), 6);
  MaskEdBox8 = cardBox(c, QStringLiteral("MaskEdBox8"), QString(), 6);
  MaskEdBox10 = cardBox(c, QStringLiteral("MaskEdBox10"));
  MaskEdBox11 = cardBox(c, QStringLiteral("MaskEdBox11"), QString(), 6);
  MaskEdBox12 = cardBox(c, QStringLiteral("MaskEdBox12"));
  MaskEdBox14 = cardBox(c, QStringLiteral("MaskEdBox14"), QString(), 6);
  MaskEdBox15 = cardBox(c, QStringLiteral("MaskEdBox15"), QString(), 6);
  MaskEdBox16 = cardBox(c, QStringLiteral("MaskEdBox16"), QString(), 6);
  MaskEdBox17 = cardBox(c, QStringLiteral("MaskEdBox17"));
  // Calculated by available(). Its empty field name in the table below keeps it unbound, so the
  // figure is not stored.
  MaskEdBox17->setReadOnly(true);
  for (ui::MaskEdBox* b : {MaskEdBox10, MaskEdBox12})
    b->setProperty("Format", QStringLiteral("#,###.#0"));
  auto* kind = new QGroupBox(QStringLiteral("Tipo Promozione:"), c);
  kind->setObjectName(QStringLiteral("Frame1"));
  auto* kinds = new QVBoxLayout(kind);
  Option1 = ui::newControl<QRadioButton>(kind, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("Promozione a Punti"));
  Option2 = ui::newControl<QRadioButton>(kind, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("Sconti su Merce"));
  Option3 = ui::newControl<QRadioButton>(kind, QStringLiteral("Option3"));
  Option3->setText(QStringLiteral("Altro ..."));
  for (QRadioButton* o : {Option1, Option2, Option3}) kinds->addWidget(o);
  const std::tuple<ui::MaskEdBox*, const char*, const char*> fields[] = {
      {MaskEdBox1, "NUMTESS", "N° Tessera"},
      {MaskEdBox5, "CODPROM", "Codice Promozione Associata"},
      {MaskEdBox2, "DATA", "Data Emissione"},
      {MaskEdBox3, "DATADAL", "Periodo Validità dal"},
      {MaskEdBox4, "DATAAL", "al"},
      {MaskEdBox6, "DESCRIZION", "Descrizione"},
      {MaskEdBox7, "PUNTITOT", "Punti Totali"},
      {MaskEdBox8, "PUNTICON", "Punti CON Contributo"},
      {MaskEdBox10, "CONTRIB", "Contributo (euro)"},
      {MaskEdBox11, "ASSNPUNTI", "Assegna N° Punti"},
      {MaskEdBox12, "ASSNPUNTIOGN", "Ogni ... (euro)"},
      {MaskEdBox14, "TOTPUNTI", "Punti Totali"},
      {MaskEdBox15, "TOTPUNTIUT", "Punti Utilizzati"},
      {MaskEdBox16, "TOTPUNTIPR", "Punti Prec."},
      {MaskEdBox17, "", "Punti Disponibili"}};
  int row = 0;
  for (const auto& [box, field, caption] : fields) {
    card->addWidget(
        ui::newLabel(c, QStringLiteral("LabelT%1").arg(row), QString::fromUtf8(caption)), row, 0);
    card->addWidget(box, row, 1);
    if (*field) {
      ui::FieldBinding::bind(box, DatMov, QString::fromLatin1(field));
      // The name is set on the box as well as in the binding because the handler of the amount
      // boxes asks the box for its field.
      ui::SetDataField(box, QString::fromLatin1(field));
      core::onLostFocus(
          box, [this, b = box] { core::VrfSSTab0(2, SSTab1, b); }, core::FocusRun::AfterMove);
    }
    ++row;
  }
  card->addWidget(kind, 0, 2, 4, 1);
  card->setRowStretch(row, 1);

  core::ListCard::Hooks hooks;
  // The list fetches only the columns in StrAdo0, while the card also needs the others, such as
  // TIPOPROM and the point columns. So the whole row is read, found by the SQZ of the current one.
  hooks.lockSql = [this] {
    QString sql = QStringLiteral("SELECT * FROM tbTess WHERE Sqz = ");
    sql += db::sql::quote(DatMov->recordset()->field("SQZ").Value());
    return sql;
  };
  hooks.keyField = [] { return QStringLiteral("Sqz"); };
  hooks.cardTools = [this](bool shown) { cardShown(shown); };
  // Picking a row has an effect only in selection mode, where it does the same as the first tool.
  hooks.pick = [this] {
    if (selecting()) NuovaTessera();
  };
  card_ = new core::ListCard(this, SSTab1, DatMov, GridMov, hooks);

  const std::pair<QRadioButton*, int> options[] = {{Option1, 0}, {Option2, 1}, {Option3, 2}};
  // The buttons have no binding, so the click itself writes 0, 1 or 2. The signal is clicked,
  // which setChecked does not emit; cardShown can therefore mark a button without writing to the
  // row.
  for (const auto& [option, value] : options)
    connect(option, &QRadioButton::clicked, this, [this, v = value] {
      core::runProcedure(QStringLiteral("Sect. Option_Click()"), [&] {
        if (card_->onCard())
          core::AggRecAdo(11, DatMov->recordset(), QStringLiteral("TIPOPROM"), v);
      });
    });
  for (ui::MaskEdBox* d : {MaskEdBox2, MaskEdBox3, MaskEdBox4}) {
    // Eight characters is the mask with its dashes, so typing replaces the whole date.
    core::onGotFocus(d, [d] { d->setSelection(0, 8); });
    core::onLostFocus(
        d,
        [this, d] {
          // Nothing is checked on the list tab or for an untouched box, so passing over an old
          // date does not hold the user there. After a change, a result of 0 sends the focus back.
          if (SSTab1->Tab() != 1 || !d->isModified()) return;
          if (core::VerifMaskData(d, false, core::session().AnnoSuff.toInt(), false) == 0)
            d->setFocus();
        },
        core::FocusRun::AfterMove);
  }
  for (ui::MaskEdBox* amount : {MaskEdBox10, MaskEdBox12}) {
    // One member serves both amount boxes, since only one of them can have the focus. It is the
    // text handed to the number check on leaving.
    core::onGotFocus(amount, [this, amount] { usedBefore_ = amount->text(); });
    core::onLostFocus(
        amount,
        [this, amount] {
          // This runs after the focus has moved, when the card may already be closed and the
          // current row may belong to the list.
          if (SSTab1->Tab() != 1 || !card_->onCard()) return;
          const bool refused = core::VerifCampoNum(amount, usedBefore_) != 0;
          // The box shows the number the regional way (VerifCampoNum): it is read back so. A
          // refused text reached the row as typed: the row takes the value the box shows again.
          bool number = false;
          // A text that does not read as a number puts null in the row, not 0.
          const double value = core::CDblNum(amount->text(), &number);
          DatMov->recordset()->field(ui::DataField(amount)) =
              number ? QVariant(core::Arrotonda(value, core::session().NumDecD)) : QVariant();
          // The row has been written by now in either case. A refusal only returns the focus;
          // otherwise the box is repainted from the row, so that it shows the rounded value.
          if (refused) {
            amount->setFocus();
            return;
          }
          if (auto* b = ui::FieldBinding::of(amount)) b->showValue();
        },
        core::FocusRun::AfterMove);
  }
  core::onLostFocus(
      MaskEdBox15, [this] { usedPoints(); }, core::FocusRun::AfterMove);
  // Both boxes are terms of the available points, so leaving either one renews the sum.
  for (ui::MaskEdBox* points : {MaskEdBox14, MaskEdBox16})
    core::onLostFocus(
        points, [this] { available(); }, core::FocusRun::AfterMove);

  card_->searchOn(MaskEdBox13, [this] { ElabMask913(MaskEdBox13, QStringLiteral("NOMINATIVO")); });
  card_->searchOn(MaskEdBox9, [this] { ElabMask913(MaskEdBox9, QStringLiteral("NUMTESS")); });

  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBar31, core::kBand,
                    {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete"),
                     QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
                    0);
    core::InsTextTTT(MaskEdBox9->toolTip(), MaskEdBox13);
  });
}

frmClientiTS::~frmClientiTS() = default;

// The widgets that ApriTessere enables or disables together. The search boxes are not among them,
// so a read-only window can still be searched, and neither is the calculated MaskEdBox17.
QList<QWidget*> frmClientiTS::editable() const {
  return {MaskEdBox1,  MaskEdBox2,  MaskEdBox3,  MaskEdBox4,  MaskEdBox5,  MaskEdBox6,
          MaskEdBox7,  MaskEdBox8,  MaskEdBox10, MaskEdBox11, MaskEdBox12, MaskEdBox14,
          MaskEdBox15, MaskEdBox16, Option1,     Option2,     Option3};
}

// Tests for the state that ApriTessere sets up for mode 1, the marker together with the hidden
// card tab.
bool frmClientiTS::selecting() const {
  return ui::Tag(this) == kSelecting && !SSTab1->isTabVisible(1);
}

// While a card is open, creating, deleting and downloading are disabled, because they work on the
// same recordset. Back on the list they are enabled again unless OnOff marks the window as
// read-only.
void frmClientiTS::cardShown(bool shown) {
  ui::Band* band = ActiveBar31->band(core::kBand);
  if (shown) {
    for (int id : {0, 1, 4}) band->toolById(id)->setEnabled(false);
    const int kindOf = DatMov->recordset()->field("TIPOPROM").Value().toInt();
    QRadioButton* options[] = {Option1, Option2, Option3};
    // A null TIPOPROM reads as 0 and so marks Option1.
    if (kindOf >= 0 && kindOf <= 2) options[kindOf]->setChecked(true);
    available();
    // The reference for usedPoints, which compares the box with it and puts it back after a
    // refusal.
    usedStored_ = DatMov->recordset()->field("TOTPUNTIUT").Value().toString();
    // The number can be typed only while the card has none. Later it stays fixed, since cash
    // receipts refer to the card by it, as the search in Cancella shows.
    MaskEdBox1->setEnabled(
        !OnOff && DatMov->recordset()->field("NUMTESS").Value().toString().trimmed().isEmpty());
  } else {
    if (!OnOff)
      for (int id : {0, 1, 4}) band->toolById(id)->setEnabled(true);
    MaskEdBox1->setEnabled(!OnOff);
  }
}

void frmClientiTS::available() {
  if (!card_->onCard()) return;
  const db::RecordsetPtr rs = DatMov->recordset();
  // Taken from the row, not from the boxes: 120 previous points plus 30 collected less 50 used
  // leaves 100. Nulls count as 0.
  const double points = pointsOf(rs->field("TOTPUNTIPR").Value()) +
                        pointsOf(rs->field("TOTPUNTI").Value()) -
                        pointsOf(rs->field("TOTPUNTIUT").Value());
  MaskEdBox17->setText(QString::number(points, 'f', 0));
}

void frmClientiTS::usedPoints() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox15_LostFocus()"), [&] {
    if (!card_->onCard()) return;
    const db::RecordsetPtr rs = DatMov->recordset();
    const double used = core::CDblNum(MaskEdBox15->text(), nullptr);
    // An unchanged text ends here, before the limit is tested, so the user is not stopped over a
    // figure nobody touched.
    if (MaskEdBox15->text().trimmed() == usedStored_.trimmed()) return;
    const double total =
        pointsOf(rs->field("TOTPUNTI").Value()) + pointsOf(rs->field("TOTPUNTIPR").Value());
    // With 30 points collected and 120 from before, a typed 160 is refused and the stored figure
    // returns, while 90 is accepted. The typed value is compared before its fraction is cut.
    if (used > total) {
      core::ListCard::showMessage(223);
      // The stored value back, in the box too: its binding writes what it shows.
      MaskEdBox15->setText(usedStored_);
      rs->field("TOTPUNTIUT") = usedStored_.isEmpty() ? QVariant() : QVariant(usedStored_.toInt());
    } else {
      // Fractions are dropped, so 90.7 is stored as 90. The reference moves along, and the next
      // comparison starts from the new figure.
      rs->field("TOTPUNTIUT") = int(used);
      usedStored_ = QString::number(int(used));
    }
    if (auto* b = ui::FieldBinding::of(MaskEdBox15)) b->showValue();
    MaskEdBox15->setModified(false);
    available();
  });
}

// Finds the text anywhere in the column: ROSSI becomes LIKE '%ROSSI%'. An empty box gives '%%',
// which matches each row where the column is not null and so brings the list back. The column name
// comes from the two calls in the constructor, not from the user.
void frmClientiTS::ElabMask913(QLineEdit* box, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. ElabMask913()"), [&] {
    // A new query would replace the recordset that the open card is bound to.
    if (SSTab1->Tab() == 1) return;
    ui::Hourglass busy;
    QString text = box->text();
    core::SostApici(text);
    QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbTess WHERE ") +
                  column + QStringLiteral(" LIKE ") +
                  db::sql::quoteText(QLatin1Char('%') + text.trimmed() + QLatin1Char('%')) +
                  QStringLiteral(" ORDER BY Nominativo, NumTess");
    QString none;
    core::QueryDB2(DatMov, QString(), sql, none);
  });
}

void frmClientiTS::toolClick(const QString& tool) {
  core::runTool(tool, {{"Nuovo", [this] { NuovaTessera(); }},
                       {"Cancella", [this] { Cancella(); }},
                       {"Scarica",
                        [this] {
                          QString text;
                          pickers::ElabScarica(203, text, DatMov);
                        }},
                       {"Stampa", [this] { Stampa(); }},
                       {"Uscita", [this] { cancel(); }}});
}

void frmClientiTS::cancel() { ui::CloseWindow(this); }

void frmClientiTS::NuovaTessera() {
  core::runProcedure(QStringLiteral("Sect. NuovaTessera()"), [&] {
    const core::Session& s = core::session();
    // With the card tab available the tool creates a card, for the customer current in the calling
    // window "Cinquanta".
    if (SSTab1->isTabVisible(1)) {
      QWidget* customers = core::callerWindow(QStringLiteral("Cinquanta"));
      const QVariant code =
          core::callerColumn(customers, QStringLiteral("DatCF"), QStringLiteral("CODICE"));
      const QVariant name =
          core::callerColumn(customers, QStringLiteral("DatCF"), QStringLiteral("NOMINATIVO"));
      if (!card_->createFilled([&](const db::RecordsetPtr& r) {
            r->field("CODICE") = code;
            r->field("NOMINATIVO") = name;
            r->field("DATA") = s.DataLogin;
            r->field("DATADAL") = s.DataLogin;
            // An empty end date means no end; the validity check further down skips it.
            r->field("DATAAL") = QString();
          }))
        return;
      card_->clearBookmark();
      // The proposed number is written after the row exists. A cardShown that ran with a number
      // already in the row would disable MaskEdBox1, and the user could not replace the proposal.
      DatMov->recordset()->field("NUMTESS") = s.AutoCda;
      if (auto* b = ui::FieldBinding::of(MaskEdBox1)) b->showValue();
      MaskEdBox1->setFocus();
      // Fifteen is the length of the mask, so the proposed number is selected whole and typing
      // overwrites it.
      MaskEdBox1->setSelection(0, 15);
      return;
    }
    // From here on the window is a picker; with no row there is nothing to choose.
    if (!card_->hasRow()) return;
    // Valid on the working date: begun, and not ended yet when it has an end.
    const db::RecordsetPtr rs = DatMov->recordset();
    const QDate today = sixDigitDate(s.DataLogin);
    const QDate from = sixDigitDate(rs->field("DATADAL").Value().toString());
    const QDate to = sixDigitDate(rs->field("DATAAL").Value().toString());
    // Both ends are inclusive. On 15 March a card that begins or ends that day passes, while one
    // that ended on the 14th brings message 991 and the window stays open.
    if ((from.isValid() && from > today) || (to.isValid() && to < today)) {
      core::ListCard::showMessage(991);
      return;
    }
    // Hiding ends the modal run but leaves the Tag and the current row as they are, and
    // ApriTessere reads the choice from those two.
    hide();
  });
}

void frmClientiTS::Cancella() {
  ui::Hourglass busy;
  card_->remove({}, [this] {
    const QString number = DatMov->recordset()->field("NUMTESS").Value().toString().trimmed();
    db::ConnectionPtr cn;
    db::RecordsetPtr used;
    // A card used in a cash receipt must stay. One hit is enough to know, hence LIMIT 1. If the
    // table cannot be opened the question remains unanswered, and the card is kept as well.
    if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("FATTURE.mdf"),
                        QStringLiteral("SELECT Numero_Doc FROM tbMovSC") +
                            core::session().AnnoSuff + QStringLiteral(" WHERE NUMTESS = ") +
                            db::sql::quoteText(number) + QStringLiteral(" LIMIT 1"),
                        cn, used) != 0)
      return false;
    const bool inUse = used && used->RecordCount() > 0;
    // The recordset and its connection are given up before the message, so they are not held while
    // the user reads it.
    used.reset();
    if (cn) cn->Close();
    if (inUse) {
      core::ListCard::showMessage(47);
      return false;
    }
    return true;
  });
}

void frmClientiTS::Stampa() {
  // On the card tab the print is an image of the window; the choices below concern the list.
  if (SSTab1->Tab() == 1) {
    printImage();
    return;
  }
  pickers::frmSqlXX d(this);
  ui::SetTag(&d, kCardsPrint);
  d.vrf->setText(QStringLiteral("203"));
  d.Scheda = 0;
  d.exec();
  // A Tag that no longer holds the marker means the print was not confirmed.
  if (ui::Tag(&d) != kCardsPrint) return;
  ui::Hourglass busy;
  core::Session& s = core::session();
  int modal = -1, mode = 0, printIt = 0;
  QString selection;
  if (d.chosenOption() == 2) {
    // The list's recordset lacks the point columns, so its query is rebuilt with them added and
    // run on the same connection. The list itself keeps its rows and position.
    const QString sql = core::QueryAttiva(
        DatMov->recordset(),
        QStringLiteral(", CODICE, DESCRIZION, TIPOPROM, PUNTITOT, PUNTICON, CONTRIB, ASSNPUNTI, "
                       "ASSNPUNTIOGN, TOTPUNTI, TOTPUNTIUT"));
    auto points = db::Recordset::create();
    points->Open(sql, DatMov->recordset()->ActiveConnection());
    print::RptData rpt;
    rpt.recordset = points;
    mode = 99;
    QString path = s.PathStampe + QStringLiteral("TesserePunti.rpt");
    print::StampRpt(modal, mode, printIt, path, rpt, s.StmpTabelle, s.StmpFormule, selection,
                    s.StmpSort, s.StmpParam);
    // Closed only now because the report takes its rows from this recordset.
    points->Close();
    return;
  }
  print::RptData rpt;
  // The plain report works on the list's own data control and so covers the rows last loaded,
  // after a search just the ones found.
  rpt.control = DatMov;
  QString path = s.PathStampe + QStringLiteral("Tessere.rpt");
  print::StampRpt(modal, mode, printIt, path, rpt, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

void frmClientiTS::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    cancel();
    return;
  }
  // Does the same as the first tool, whose tip names the key. Outside selection mode F2 goes on to
  // the base class.
  if (event->key() == Qt::Key_F2 && selecting()) {
    event->accept();
    NuovaTessera();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmClientiTS::closeEvent(QCloseEvent* event) {
  // ListCard decides first; when it refuses, the base class does not get to handle the event.
  if (!card_->allowClose(event, QStringLiteral("Tessere Cliente"))) return;
  core::DesignedWindow::closeEvent(event);
}

void frmClientiTS::unload() { card_->release(); }

void registerLoyaltyCardsWindow() {
  core::registerWindow<frmClientiTS>(QStringLiteral("frmClientiTS"));
}

// Mode 1 chooses a card for the document in owner; otherwise owner is the customer whose cards are
// maintained. An owner without a current row is treated like none. The window belongs to the
// caller: it is closed at the end but not destroyed here.
void ApriTessere(frmClientiTS& w, int mode, const db::RecordsetPtr& owner, bool editable) {
  core::ErrObject err;
  const QString key = QStringLiteral("Duecentotre");
  bool registered = false;
  try {
    ui::setHourglass();
    core::formAperti().Add(&w, key);
    // Set only once Add has succeeded, so the cleanup does not discard an entry that was not made.
    registered = true;
    w.setWindowTitle(core::DizionMsg(1247));
    for (QWidget* f : w.editable()) f->setEnabled(editable);
    ui::Band* band = w.ActiveBar31->band(core::kBand);
    const bool selection = mode == 1;
    const bool withOwner = owner && !owner->bof() && !owner->eof();
    // A document keeps its customer in CODICE_CF, a customer record has its own code in CODICE. A
    // result of 0 stands for no customer.
    const qlonglong customer =
        withOwner ? owner->field(selection ? QStringLiteral("CODICE_CF") : QStringLiteral("CODICE"))
                        .Value()
                        .toLongLong()
                  : 0;
    QString condition;
    if (!withOwner) {
      // New cards belong to the caller's customer, so without an owner there is nobody to create
      // one for.
      band->tool(QStringLiteral("Nuovo"))->setVisible(false);
    } else if (!(selection && customer == 0)) {
      // The list is held to one customer, and the search boxes go because the query in ElabMask913
      // has no customer condition and would bring in other customers' cards. A document still
      // without a customer skips this branch and keeps the full list and the search.
      w.MaskEdBox9->hide();
      w.MaskEdBox13->hide();
      condition = QStringLiteral(" WHERE CODICE = ") + QString::number(customer);
    }
    if (selection) {
      ui::SetTag(&w, kSelecting);
      w.setWindowTitle(core::DizionMsg(1248));
      // Hiding this tab is what makes NuovaTessera choose instead of create.
      w.SSTab1->setTabVisible(1, false);
      for (const char* t : {"Cancella", "Stampa", "Scarica"})
        band->tool(QLatin1String(t))->setVisible(false);
      // Position 0 is "Nuovo". It keeps its name, so toolClick still leads to NuovaTessera; only
      // caption, tip, style and icon change.
      ui::Tool* choose = band->toolAt(0);
      choose->setToolTip(core::DizionMsg(997) + QStringLiteral(" (F2)"));
      choose->setCaption(core::DizionMsg(953));
      choose->setStyle(ui::ToolStyle::TextBesideIcon);
      core::ActBarIco(w.ActiveBar31, core::kBand, {choose->name() + QStringLiteral(",Select")}, 0);
    }
    // Positions 0 to 2 are "Nuovo", "Cancella" and "Scarica", the same tools cardShown switches by
    // id. Printing and leaving stay available in a read-only window.
    for (int i = 0; i < 3; ++i) band->toolAt(i)->setEnabled(editable);
    w.OnOff = !editable;
    const QString firstYear = core::session().Esercizi.value(0);
    w.Label6->setText(w.Label6->text() + QStringLiteral("  (") + firstYear + QLatin1Char(')'));
    QStringList fields;
    for (int i = 0; i < w.GridMov->Columns().Count(); ++i)
      fields << w.GridMov->Columns()[i].DataField();
    // Built from the grid's columns so that the first load and later searches fetch the same
    // fields. CODICE has no column in the grid but is needed below to find the customer of a
    // chosen card.
    w.StrAdo0 = fields.join(QStringLiteral(", ")) + QStringLiteral(", CODICE");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    const bool opened =
        core::ApriDBAdo(&w, w.DatMov, core::session().PathDitta + QStringLiteral("CLIENTI.mdf"),
                        QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbTess") +
                            condition + QStringLiteral(" ORDER BY NOMINATIVO, NUMTESS"),
                        cn, rs) == 0;
    const db::RecordsetPtr cards = w.DatMov->recordset();
    // With no cards to choose from, selection mode ends without showing the window.
    if (opened && !(selection && (!cards || cards->RecordCount() == 0))) {
      ui::restorePointer();
      w.exec();
      const db::RecordsetPtr chosen = w.DatMov->recordset();
      // The choice counts if the marker is still in the Tag, a row is current and its card has a
      // number. Otherwise the owner's record is left unchanged.
      if (selection && ui::Tag(&w) == kSelecting && chosen && !chosen->bof() && !chosen->eof() &&
          !chosen->field("NUMTESS").Value().toString().trimmed().isEmpty()) {
        const QString number = chosen->field("NUMTESS").Value().toString();
        // The document already has its customer, so only the card number is added.
        if (customer != 0) {
          owner->field("NUMTESS") = number;
        } else {
          db::ConnectionPtr pc;
          db::RecordsetPtr party;
          // Without a customer in the document, the card's CODICE leads to the customer's record,
          // and ElabDatiAnagr receives it together with the number and the document. If no such
          // customer is found, that call is skipped.
          if (core::ApriDBAdo(nullptr, nullptr,
                              core::session().PathDitta + QStringLiteral("CLIENTI.mdf"),
                              QStringLiteral("SELECT CODICE, NOMINATIVO, PREZZ_LIST, RICARSCON, "
                                             "SCONTO1 FROM tbClienti WHERE CODICE = ") +
                                  db::sql::quote(chosen->field("CODICE").Value()),
                              pc, party) == 0 &&
              party && party->RecordCount() > 0)
            docengine::ElabDatiAnagr(QStringLiteral("600"), QStringLiteral("C"), 0, *owner, *party,
                                     number);
          if (pc) pc->Close();
        }
      }
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  // Reached after success and failure alike, so the pointer, the entry in formAperti and the
  // window are cleaned up in both cases.
  ui::restorePointer();
  core::MsgErrore(err);
  if (registered) core::formAperti().discard(key, &w);
  w.close();
}

}  // namespace parties
