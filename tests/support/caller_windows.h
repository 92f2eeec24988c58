#pragma once
// Calling windows for the pickers' tests: a window registered in FormAperti under a key,
// with a Tag, the controls a picker writes into (named as the calling windows name them) and
// data controls over fixture tables. The pickers reach them only through the registry and
// the members' names, as they reach the program's own windows.
//
//   testsupport::CallerWindow customers("Cinquanta", {"MaskEdBox3", "Text27"},
//       {{"DatCF", cs, "SELECT * FROM tbCallerRows ORDER BY ID"}});
//   ... pick ...
//   EXPECT_EQ(customers.dat("DatCF")->recordset()->field("ZONA").toString(), "NORD");

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/windows/formaperti.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace testsupport {

// A data control of a calling window: its name, connection and statement.
struct CallerData {
  QString name;
  QString connectionString;
  QString sql;
};

// A toolbar of a calling window: its name, one band and the band's tools.
struct CallerToolbar {
  QString name;
  QString band;
  QStringList tools;
};

class CallerWindow : public QDialog {
 public:
  // `controls` by the prefix of their names: "MaskEdBox" masked boxes, "Combo" combo boxes,
  // "Check" check boxes, "Grid"/"FGrid"/"MSFlexGrid" flex grids, any other name a text box.
  CallerWindow(const QString& key, const QStringList& controls,
               const std::vector<CallerData>& dataControls = {},
               const std::vector<CallerToolbar>& toolbars = {}, const QString& tag = QString())
      : key_(key) {
    setObjectName(QStringLiteral("frmCaller") + key);
    setProperty("Tag", tag);
    auto* layout = new QVBoxLayout(this);
    for (const CallerToolbar& t : toolbars) {
      auto* bands = new platform::ui::ToolBands(this, layout, t.name);
      platform::ui::Band* band = bands->addBand(t.band, platform::ui::BandKind::ToolBar);
      for (const QString& tool : t.tools) band->addTool(tool);
    }
    for (const QString& name : controls) {
      QWidget* w = nullptr;
      if (name.startsWith(QLatin1String("MaskEdBox")))
        w = new platform::ui::MaskEdBox(this, name);
      else if (name.startsWith(QLatin1String("Combo")))
        w = new QComboBox(this);
      else if (name.startsWith(QLatin1String("Check")))
        w = new QCheckBox(name, this);
      else if (name.startsWith(QLatin1String("Grid")) || name.startsWith(QLatin1String("FGrid")) ||
               name.startsWith(QLatin1String("MSFlex")))
        w = new platform::ui::FlexGrid(this);
      else
        w = new QLineEdit(this);
      w->setObjectName(name);
      layout->addWidget(w);
    }
    for (const CallerData& d : dataControls) {
      auto* dat = new platform::db::DataControl(this, d.name);
      dat->setConnectionString(d.connectionString);
      dat->setRecordSource(d.sql);
      dat->Refresh();
    }
    core::formAperti().Add(this, key);
  }
  ~CallerWindow() override { core::formAperti().discard(key_, this); }

  platform::db::DataControl* dat(const QString& name) const {
    return findChild<platform::db::DataControl*>(name);
  }
  platform::db::Recordset& row(const QString& name) const { return *dat(name)->recordset(); }
  QString text(const QString& name) const {
    if (auto* m = findChild<platform::ui::MaskEdBox*>(name)) return m->Text();
    if (auto* e = findChild<QLineEdit*>(name)) return e->text();
    return QStringLiteral("<no text box %1>").arg(name);
  }
  template <class T>
  T* member(const QString& name) const {
    return findChild<T*>(name);
  }

 private:
  QString key_;
};

// The fixture tables of the calling windows (declared once per process, before the
// installation is made):
//   tbCallerRows (CLIENTI): ID, and the columns the pickers write into a caller's current row
//     (ZONA, CODICE_CAT, SETTORE, CODICE_MRC, GRUPPO_MRC, PCPART, CODICE_AG, CODICE_AG1,
//     REFERENTE, REFERENTE1, TIPANACOD, TIPANA, TIPANANOTE, TIPOLOG, MEZZOTRASP, CODICE,
//     DESCRIZION, UNITA_MIS1, LAVORAZ, CODICE_CF, PCPARTA, PCPARTV, CODICE_MRC1, NOFATMLT);
//   tbCallerCat (CLIENTI): an agent's categories, ID, CODICE_AG, CODICE_CAT, XXX;
//   tbCallerAgenti (CLIENTI): CODICE_AG, NOMINATIVO.
inline void declareCallerTables() {
  namespace schema = platform::db::schema;
  using schema::ColType;
  schema::TableDef rows;
  rows.family = QStringLiteral("CLIENTI");
  rows.name = QStringLiteral("tbCallerRows");
  rows.columns = {{"ID", ColType::Identity}};
  for (const char* c : {"ZONA", "CODICE_CAT", "SETTORE", "CODICE_MRC", "GRUPPO_MRC", "REFERENTE",
                        "REFERENTE1", "TIPANACOD", "TIPANA", "TIPANANOTE", "TIPOLOG", "MEZZOTRASP",
                        "CODICE", "DESCRIZION", "UNITA_MIS1", "CODICE_MRC1"})
    rows.columns.push_back({QString::fromLatin1(c), ColType::Text, 60});
  for (const char* c : {"CODICE_AG", "CODICE_AG1", "LAVORAZ", "CODICE_CF", "NOFATMLT"})
    rows.columns.push_back({QString::fromLatin1(c), ColType::Integer});
  for (const char* c : {"PCPART", "PCPARTA", "PCPARTV"})
    rows.columns.push_back({QString::fromLatin1(c), ColType::Double});
  rows.key = {"ID"};
  schema::TableDef cat;
  cat.family = QStringLiteral("CLIENTI");
  cat.name = QStringLiteral("tbCallerCat");
  cat.columns = {{"ID", ColType::Identity},
                 {"CODICE_AG", ColType::Integer},
                 {"CODICE_CAT", ColType::Integer},
                 {"XXX", ColType::Text, 60}};
  cat.key = {"ID"};
  schema::TableDef agents;
  agents.family = QStringLiteral("CLIENTI");
  agents.name = QStringLiteral("tbCallerAgenti");
  agents.columns = {{"CODICE_AG", ColType::Integer}, {"NOMINATIVO", ColType::Text, 60}};
  agents.key = {"CODICE_AG"};
  schema::declare({rows, cat, agents});
}

}  // namespace testsupport
