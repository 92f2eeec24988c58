/*
 * Adapts the shared skills window to two catalogues that differ in tables, report and card fields,
 * deciding between them from the text in Text4 each time it is asked. The constructor adds the
 * studies' extra columns, filters and card boxes but leaves them hidden or disabled. activate()
 * later shows the columns and fills the filters. From there a choice of type reruns both the list
 * and the groups on offer, while a choice of group reruns only the list.
 */
#include "parties/frmUSpec.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/data/query.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/listcard.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kStudies = QStringLiteral("tbStudi");

}  // namespace

frmUSpec::frmUSpec(QWidget* parent)
    : SkillsWindow(parent, QStringLiteral("frmUSpec"), QStringLiteral("Specializzazioni"),
                   QStringLiteral("DatSpec"), QStringLiteral("GridSpec"),
                   QStringLiteral("SPECIAL")) {
  DatSpec = Dat;
  GridSpec = Grid;
  // Text4 does not exist yet at this point, so the kind cannot be asked: columns 2 and 3 are made
  // for both kinds, start hidden, and are shown or not by activate().
  GridSpec->Columns().Add(2).setDataField(QStringLiteral("TIPOLOGIA"));
  GridSpec->Columns()[2].setCaption(QStringLiteral("Tipologia"));
  GridSpec->Columns().Add(3).setDataField(QStringLiteral("GRUPPO"));
  GridSpec->Columns()[3].setCaption(QStringLiteral("Gruppo"));
  for (int c : {2, 3}) GridSpec->Columns()[c].setVisible(false);

  QWidget* list = GridSpec->parentWidget();
  DBCombo1 = ui::newControl<QComboBox>(list, QStringLiteral("DBCombo1"));
  DBCombo1->setToolTip(QStringLiteral("Ricerca per Tipologia ..."));
  DBCombo2 = ui::newControl<QComboBox>(list, QStringLiteral("DBCombo2"));
  DBCombo2->setToolTip(QStringLiteral("Ricerca per Gruppo ..."));
  // Positions 1 and 2 place the combos right after the first item of the list page, types before
  // groups.
  if (auto* box = qobject_cast<QBoxLayout*>(list->layout())) {
    box->insertWidget(1, DBCombo1);
    box->insertWidget(2, DBCombo2);
  }
  // The enabled state has a meaning of its own: search() resets only enabled combos, and
  // activate() fills the pair only when DBCombo1 is enabled.
  for (QComboBox* c : {DBCombo1, DBCombo2}) c->setEnabled(false);
  DatTip = new db::DataControl(this, QStringLiteral("DatTip"));
  DatGrp = new db::DataControl(this, QStringLiteral("DatGrp"));
  connect(DBCombo1, &QComboBox::activated, this, [this](int) { DBCombo1_Click(); });
  connect(DBCombo2, &QComboBox::activated, this, [this](int) { DBCombo2_Click(); });
  // No SQL is passed, so the groups are reread from the rows DatGrp already holds; the refill also
  // drops a group chosen before.
  core::onLostFocus(DBCombo1, [this] {
    if (DatGrp->recordset()) fillCombo(DBCombo2, DatGrp, QString());
  });

  auto* card = qobject_cast<QGridLayout*>(cardPage()->layout());
  Label4 = ui::newLabel(cardPage(), QStringLiteral("Label4"), QStringLiteral("Tipologia"));
  Label5 = ui::newLabel(cardPage(), QStringLiteral("Label5"), QStringLiteral("Gruppo"));
  Text2 = ui::newControl<QLineEdit>(cardPage(), QStringLiteral("Text2"));
  Text3 = ui::newControl<QLineEdit>(cardPage(), QStringLiteral("Text3"));
  // This box gets no cell in the card's grid, because it only carries the kind mark.
  Text4 = ui::newControl<QLineEdit>(cardPage(), QStringLiteral("Text4"));
  card->addWidget(Label4, 3, 0);
  card->addWidget(Text2, 3, 1);
  card->addWidget(Label5, 4, 0);
  card->addWidget(Text3, 4, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{Label4, Label5, Text2, Text3, Text4}) w->hide();
}

frmUSpec::~frmUSpec() = default;

bool frmUSpec::specialisations() const { return Text4->text().trimmed() == QLatin1String("63"); }

SkillKind frmUSpec::kind() const {
  if (specialisations())
    return {QStringLiteral("tbSpec"), QStringLiteral("SPECIAL"), QStringLiteral("CODICE"),
            QStringLiteral("tbAgSpec"), QStringLiteral("AgSpecializzazioni.rpt")};
  return {kStudies, QStringLiteral("TITOLOSTUDIO"), QStringLiteral("CODICE"),
          QStringLiteral("tbAgStudi"), QStringLiteral("AgStudi.rpt")};
}

// Tests for 64 where kind() tests for 63, so the two part ways on other marks: with a blank Text4
// kind() answers tbStudi and this answers tbAgSpec.
QString frmUSpec::useLink() const {
  return Text4->text().trimmed() == QLatin1String("64") ? QStringLiteral("tbAgStudi")
                                                        : QStringLiteral("tbAgSpec");
}

void frmUSpec::search() {
  ui::Hourglass busy;
  // setCurrentIndex() does not emit activated, so emptying the filters starts no query of its own
  // before the base searches.
  for (QComboBox* c : {DBCombo1, DBCombo2})
    if (c->isEnabled()) c->setCurrentIndex(-1);
  SkillsWindow::search();
}

void frmUSpec::activate() {
  const bool studies = !specialisations();
  for (int c : {2, 3}) GridSpec->Columns()[c].setVisible(studies);
  // The studies' editor fills its filters from the studies themselves, as the pickers do.
  if (studies && DBCombo1->isEnabled() && DBCombo1->count() == 0)
    core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
      // Once DBCombo1 has entries the count test above fails, so coming back to the window does
      // not disturb the filter chosen.
      fillCombo(DBCombo1, DatTip, QStringLiteral("SELECT DISTINCT TIPOLOGIA FROM tbStudi"));
      fillCombo(DBCombo2, DatGrp, QStringLiteral("SELECT DISTINCT GRUPPO FROM tbStudi"));
    });
}

// Given SQL and a control without an open recordset, it opens one on the list's own connection;
// otherwise it reads the rows the control already holds. When the list or its connection is
// missing it returns with the combo untouched.
void frmUSpec::fillCombo(QComboBox* combo, db::DataControl* source, const QString& sql) {
  db::Recordset::Ptr rs = source->recordset();
  if (!sql.isEmpty() && (!rs || !rs->isOpen())) {
    const db::Recordset::Ptr list = DatSpec->recordset();
    if (!list || !list->ActiveConnection()) return;
    // The filter's list lies in the list's catalog; it is read again from there.
    source->setConnectionString(DatSpec->ConnectionString());
    rs = db::Recordset::create();
    rs->Open(sql, list->ActiveConnection());
    source->setRecordset(rs);
  }
  if (!rs || !rs->isOpen()) return;
  // clear() and the first addItem() move the current index; the signals of those moves are held
  // back while the entries are replaced.
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) {
    // A NULL or blank value makes no entry, since the click handlers take an empty text as no
    // filter.
    const QString item = rs->field(0).Value().toString().trimmed();
    if (!item.isEmpty()) combo->addItem(item);
  }
  // Qt selects the first item added to an empty combo; without this reset it would show a filter
  // nobody chose.
  combo->setCurrentIndex(-1);
}

// Lists the studies of the chosen type, then reruns DatGrp for the groups of that type alone. The
// group chosen earlier is dropped, as it may not occur under the new type.
void frmUSpec::DBCombo1_Click() {
  core::runProcedure(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
    const QString type = DBCombo1->currentText();
    if (type.isEmpty() || !DatTip->recordset()) return;
    ui::Hourglass busy;
    QString condition = QStringLiteral("TIPOLOGIA = ") + db::sql::quoteText(type);
    QString order = QStringLiteral("CODICE");
    core::QueryDB2(DatSpec, kStudies, condition, order);
    DBCombo2->setCurrentIndex(-1);
    QString groups = QStringLiteral("SELECT DISTINCT GRUPPO FROM tbStudi WHERE TIPOLOGIA = ") +
                     db::sql::quoteText(type);
    QString none;
    // With an empty table name the next argument is a complete SELECT instead of a condition.
    core::QueryDB2(DatGrp, QString(), groups, none);
    fillCombo(DBCombo2, DatGrp, QString());
  });
}

// Keeps the type filter when one is chosen: type A and group B give Tipologia = A AND GRUPPO = B,
// each value quoted. Without a type only the GRUPPO part remains.
void frmUSpec::DBCombo2_Click() {
  core::runProcedure(QStringLiteral("Sect. DBCombo2_Click()"), [&] {
    const QString group = DBCombo2->currentText();
    if (group.isEmpty() || !DatGrp->recordset()) return;
    ui::Hourglass busy;
    QString condition;
    if (!DBCombo1->currentText().isEmpty())
      condition = QStringLiteral("Tipologia = ") + db::sql::quoteText(DBCombo1->currentText()) +
                  QStringLiteral(" AND ");
    condition += QStringLiteral("GRUPPO = ") + db::sql::quoteText(group);
    QString order = QStringLiteral("CODICE");
    core::QueryDB2(DatSpec, kStudies, condition, order);
  });
}

void registerSpecialisationsWindow() { core::registerWindow<frmUSpec>(QStringLiteral("frmUSpec")); }

}  // namespace parties
