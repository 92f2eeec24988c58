/*
 * Puts the company's own captions into the session's shared array and onto the job-order window.
 * ElabCampiComm empties the array, reads the lines, has jobOrderCaptions turn them into entries
 * and then labels the controls. Because the emptying comes first, a file that cannot be read
 * leaves no older captions behind.
 */
#include "joborders/captions.h"

#include <QLabel>

#include "contracts/captions.h"
#include "core/session/session.h"
#include "core/text/procedure.h"
#include "joborders/frmComm.h"
#include "platform/ui/datagrid.h"

namespace joborders {

namespace {

constexpr int kCaptionWidth = 12;

}  // namespace

std::array<QString, 25> jobOrderCaptions(const QStringList& lines) {
  std::array<QString, 25> out;
  int n = 0;
  for (const QString& caption : contracts::settingsValues(lines, kCaptionWidth)) {
    if (n >= int(out.size())) break;
    out[size_t(n++)] = caption;
  }
  return out;
}

QString commesseConfigPath() {
  return contracts::contractsSettingsPath(QStringLiteral("CommesseConfig"));
}

void ElabCampiComm(frmComm& window) {
  auto& captions = core::session().CampiComm;
  captions.fill(QString());
  core::runProcedure(QStringLiteral("Sect. ElabCampiComm()"), [&] {
    QStringList lines;
    if (!contracts::readContractsSettings(commesseConfigPath(), lines)) return;
    captions = jobOrderCaptions(lines);
    // Entry -> list column (-1: none) and label of the window.
    struct Use {
      int entry;
      int column;
      QLabel* label;
    };
    // Entry and column numbers differ: entry 3 goes to column 2, and entry 5 is not shown here.
    const Use uses[] = {{0, 0, window.Label9},  {1, 1, window.Label15}, {2, -1, window.Label16},
                        {3, 2, window.Label40}, {4, 4, window.Label7},  {6, -1, window.Label4}};
    for (const Use& u : uses) {
      const QString& caption = captions[size_t(u.entry)];
      // An empty entry keeps the text the control already has.
      if (caption.isEmpty()) continue;
      if (u.column >= 0) window.GridMov->Columns()[u.column].setCaption(caption);
      u.label->setText(caption);
    }
  });
}

}  // namespace joborders
