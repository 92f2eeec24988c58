#pragma once
// Picking a row of one of the four skill code tables of VARIE (specialisations and studies in
// frmUSpec, computer skills and languages in frmUCon) with the code-table window used as a
// picker: its card tab and its second and third tools hidden, its first tool confirming the
// current row by hiding the window; Esc or closing unloads it. A confirmation is told from a
// cancel by the mark only the hidden, still-loaded window keeps: its Tag, or the "..." ending
// of its caption.

#include <QString>
#include <functional>

#include "platform/db/fwd.h"

class QWidget;

namespace agency {

enum class SkillTable { Specialisations, Studies, Skills, Languages };

struct SkillPick {
  SkillTable table;
  QString caption;
  QString tag;      // the window's Tag as the mark; empty: the caption's "..." ending
  QString confirm;  // the first tool's caption
  bool noToolTip = false;
};

// Shows the picker for `owner`; when a row was picked, `take` gets it and its result is
// returned. False when nothing was picked (or the list could not be opened, reported).
bool pickSkill(QWidget* owner, const SkillPick& pick,
               const std::function<bool(platform::db::Recordset& row)>& take);

}  // namespace agency
