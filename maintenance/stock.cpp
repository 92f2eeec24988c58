// The window's step "Sistema Carichi di Magazzino" over the stock recalculation engine.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "maintenance/frmSistmz.h"
#include "maintenance/stockrecalc.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace maintenance {

namespace ui = platform::ui;
namespace db = platform::db;

// Returns true after a finished run and false when the question is refused, the catalog does not
// open, the engine ends early or an exception was shown here.
bool frmSistmz::SistemaCarichi(const QString& path) {
  const core::Session& s = core::session();
  // Asked because this mode ends with the deletion of every row of tbSituaz0; a refusal leaves
  // before the catalog is opened.
  if (s.FrzMovOrd) {
    ui::restorePointer();
    const QString ask = core::DizionMsg(87) + core::kCrLf + QLatin1Char('[') +
                        core::DizionMsgFrm(8122, QStringLiteral("tbForm")) + QLatin1Char(']') +
                        core::kCrLf + core::kCrLf + core::DizionMsg(164);
    if (ui::Dialogs::msgBox(ask, ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return false;
  }
  ui::Hourglass busy;
  // Declared outside the try so that the handler can still close the connection after a failure.
  db::Connection::Ptr cn;
  try {
    progress(QStringLiteral("Opening db(s) ..."));
    db::Recordset::Ptr none;
    if (core::ApriDBAdo(nullptr, nullptr, path + QStringLiteral("ARTICOLI.mdf"), QString(), cn,
                        none) != 0)
      return false;
    StockRecalcOptions options;
    options.rewriteTotals = Check3->isChecked();
    options.weightedAverage = Check4->isChecked();
    options.ordersForced = s.FrzMovOrd;
    options.decimals = s.NumDec;
    // The engine has no window of its own: each progress text is shown through this callback,
    // which also lets waiting events through during the long loop.
    StockRecalc recalc(cn, options, [this](const QString& text) {
      progress(text);
      ui::DoEvents();
    });
    // No box here: a failure that ends the run with false was already reported, and the other
    // failures arrive as exceptions.
    if (!recalc.run()) return false;
    QApplication::beep();
    progress(QString());
    return true;
  } catch (const std::exception& e) {
    // The box names the deposit and the article being recalculated.
    core::MsgErroreSect(core::ErrObject::from(e),
                        QLatin1Char('[') + LabelSez->text() + QLatin1Char(']'));
    if (cn) cn->Close();
    return false;
  }
}

}  // namespace maintenance
