/*
 * Turns a code-table window into a one-shot picker and hands the chosen row to the caller.
 * pickSkill builds the window for the table, opens the list into the window's own data control and
 * shows it; once that call returns, the window's state tells whether a row was confirmed. The
 * result leaves the guarded procedure in a local flag, so a cancel and a failed open both come
 * back as false.
 */
#include "agency/skillpicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <optional>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/lookups.h"
#include "core/windows/windows.h"
#include "parties/frmUCon.h"
#include "parties/frmUSpec.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Languages leaves the switch for the last return, so each path through the function yields a
// query.
const char* listOf(SkillTable table) {
  switch (table) {
    case SkillTable::Specialisations:
      return "SELECT * FROM tbSpec ORDER BY SPECIAL";
    case SkillTable::Studies:
      return "SELECT * FROM tbStudi ORDER BY CODICE";
    case SkillTable::Skills:
      return "SELECT * FROM tbConosc ORDER BY CONOSC";
    case SkillTable::Languages:
      break;
  }
  return "SELECT * FROM tbLingue ORDER BY LINGUA";
}

}  // namespace

bool pickSkill(QWidget* owner, const SkillPick& pick,
               const std::function<bool(db::Recordset& row)>& take) {
  const SkillTable kind = pick.table;
  const bool specWindow = kind == SkillTable::Specialisations || kind == SkillTable::Studies;
  bool taken = false;
  std::unique_ptr<parties::SkillsWindow> picker;
  core::runProcedure(QStringLiteral("Sect. Nuovo()"), [&] {
    std::optional<ui::Hourglass> wait;
    if (kind == SkillTable::Studies || kind == SkillTable::Languages) wait.emplace();
    if (specWindow) {
      auto* p = new parties::frmUSpec(owner);
      picker.reset(p);
      p->Text4->setText(kind == SkillTable::Specialisations ? QStringLiteral("63")
                                                            : QStringLiteral("64"));
      // The list comes from tbStudi here, so the second column and the edit box must be pointed at
      // its field TITOLOSTUDIO.
      if (kind == SkillTable::Studies) {
        p->GridSpec->Columns()[1].setCaption(core::DizionMsg(1426));
        p->GridSpec->Columns()[1].setDataField(QStringLiteral("TITOLOSTUDIO"));
        ui::FieldBinding::bind(p->MaskEdBox1, p->DatSpec, QStringLiteral("TITOLOSTUDIO"));
        p->DBCombo1->setEnabled(true);
        p->DBCombo2->setEnabled(true);
      }
    } else {
      auto* p = new parties::frmUCon(owner);
      picker.reset(p);
      if (kind == SkillTable::Languages) {
        p->setProperty("riftb", QStringLiteral("tbLingue"));
        p->GridCon->Columns()[1].setDataField(QStringLiteral("LINGUA"));
        ui::FieldBinding::bind(p->MaskEdBox1, p->DatCon, QStringLiteral("LINGUA"));
      }
    }
    parties::SkillsWindow* p = picker.get();
    if (!pick.tag.isEmpty()) ui::SetTag(p, pick.tag);
    p->setWindowTitle(pick.caption);
    ui::Band* band = p->ActiveBarPrc->band(core::kBand);
    band->toolAt(0)->setCaption(pick.confirm);
    if (pick.noToolTip) band->toolAt(0)->setToolTip(QString());
    band->toolAt(1)->setVisible(false);
    band->toolAt(2)->setVisible(false);
    p->SSTab1->setTabVisible(1, false);
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(p, p->Dat, core::session().PathAltro + QStringLiteral("VARIE.mdf"),
                        QLatin1String(listOf(kind)), cn, rs) != 0)
      return;
    // The hourglass, if one was started, has to end before the window is shown, or it would last
    // while the user chooses.
    wait.reset();
    core::VisFinest(core::mainWindow(), p, 99);
    // The unloaded test comes first, since a cancelled window could still carry the caption or Tag
    // set above. The caption's ending counts only when no tag was given.
    const bool confirmed =
        !p->unloaded() && (pick.tag.isEmpty() ? p->windowTitle().endsWith(QStringLiteral("..."))
                                              : ui::Tag(p) == pick.tag);
    const db::RecordsetPtr picked = p->Dat->recordset();
    // An empty list has no current row, so confirming it picks nothing and take is not called.
    if (!confirmed || !picked || picked->eof() || picked->bof()) return;
    taken = take(*picked);
  });
  // Unloading waits until take has read the row from the window's recordset, and it also follows
  // the early returns above.
  if (picker) picker->Form_Unload();
  return taken;
}

}  // namespace agency
