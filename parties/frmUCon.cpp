/*
 * Sets up the shared skills window for two catalogues: the constructor hands its names to
 * SkillsWindow, and kind() picks the tables and the report from a window property, read afresh at
 * each call.
 */
#include "parties/frmUCon.h"

#include <QVariant>

#include "core/windows/designedwindow.h"

namespace parties {

frmUCon::frmUCon(QWidget* parent)
    : SkillsWindow(parent, QStringLiteral("frmUCon"), QStringLiteral("Conoscenze"),
                   QStringLiteral("DatCon"), QStringLiteral("GridCon"), QStringLiteral("CONOSC")) {
  DatCon = Dat;
  GridCon = Grid;
}

frmUCon::~frmUCon() = default;

SkillKind frmUCon::kind() const {
  // Only the two table names are taken from the mark, never the mark itself.
  if (property("riftb").toString() == QLatin1String("tbLingue"))
    return {QStringLiteral("tbLingue"), QStringLiteral("LINGUA"), QStringLiteral("LINGUA"),
            QStringLiteral("tbAgLingue"), QStringLiteral("AgLingue.rpt")};
  // An unset property reads as empty text and lands here too; only an exact tbLingue gives the
  // languages.
  return {QStringLiteral("tbConosc"), QStringLiteral("CONOSC"), QStringLiteral("CONOSC"),
          QStringLiteral("tbAgConosc"), QStringLiteral("AgConoscenze.rpt")};
}

void registerSkillsWindow() { core::registerWindow<frmUCon>(QStringLiteral("frmUCon")); }

}  // namespace parties
