/*
 * Lets the user pick a CNC or text file and either stores its path in the target record or returns
 * it. ElabPathCNC checks the settings record, derives the starting folder and the filter from the
 * mode, opens the dialog and then branches: the reading modes end at once, the saving modes go on
 * to the target. A standard exception on the way is reported and gives false.
 */
#include "joborders/cncpath.h"

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "office/docoffice.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const char* const kCncFilter =
    "GEO (*.Geo)|*.Geo|GMT (*.Gmt)|*.Gmt|TRG (*.Trg)|*.Trg|DXF (*.Dxf)|*.Dxf|"
    "MI (*.Mi)|*.Mi|DWG (*.Dwg)|*.Dwg|ROT (*.Rot)|*.Rot|TEO (*.Teo)|*.Teo|... (*.*)|*.*";
const char* const kTextFilter = "TXT (*.Txt)|*.Txt|... (*.*)|*.*";

// The trimmed folder of `column`, empty when null or blank.
QString folderOf(db::Recordset& settings, const char* column) {
  // A column the settings lack counts as blank, so the folder found before it stays in use.
  if (!settings.fields().contains(QLatin1String(column))) return QString();
  return settings.field(column).Value().toString().trimmed();
}

}  // namespace

bool ElabPathCNC(int mode, const db::RecordsetPtr& settings, const db::RecordsetPtr& target,
                 QString& file) {
  try {
    if (!settings || !settings->isOpen() || settings->eof() || settings->bof()) {
      ui::Dialogs::msgBox(core::DizionMsg(34) + QStringLiteral(" (") + file + QStringLiteral(")"),
                          ui::vbInformation, QStringLiteral("Zumel"));
      return false;
    }
    const bool saving = mode == 0 || mode == 1;
    QString folder = core::session().PathCondivisa;
    const QString own = folderOf(*settings, saving ? "PATHWRIT" : "PATHREAD");
    if (!own.isEmpty()) folder = own;
    // The last filled folder wins: in mode 2 with PATHREAD and PATHCNC both filled the dialog
    // starts in PATHCNC, while modes 0 and 4 do not look at PATHCNC.
    if (mode == 1 || mode == 2 || mode == 3) {
      const QString cnc = folderOf(*settings, "PATHCNC");
      if (!cnc.isEmpty()) folder = cnc;
    }
    const QString filter =
        saving ? QLatin1String(kCncFilter) : (mode == 3 ? QString() : QLatin1String(kTextFilter));
    const QString chosen = office::DocApriFile(saving ? QStringLiteral("S") : QStringLiteral("O"),
                                               filter, QStringLiteral("Zumel"), folder, nullptr)
                               .trimmed();
    if (!saving) {
      // `target` is not touched up to here, so the reading modes work without one.
      file = chosen;
      return true;
    }
    const QString current = target->field("CNC0").Value().toString().trimmed();
    if (chosen.isEmpty() && !current.isEmpty() &&
        ui::Dialogs::msgBox(core::DizionMsg(985), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return false;
    if (mode == 1) {
      target->field("CNC0").setValue(chosen);
      return true;
    }
    return core::AggRecAdo(1, target, QStringLiteral("CNC0"), chosen) == 0;
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
    return false;
  }
}

}  // namespace joborders
