// The enable and bind rules of the accounting, bank and commercial-conditions dialogs over
// the type codes that reach them, with the enabled flag on and off: a read-only record leaves
// only the designed exceptions editable, and a control bound to no column is never editable.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QToolBar>

#include "core/windows/fit.h"
#include "docdialogs/dialogdriver.h"
#include "docdialogs/frmPrdPOBK.h"
#include "docdialogs/frmPrdPODC.h"
#include "docdialogs/frmPrdPODP.h"
#include "docdialogs/headerdialog.h"
#include "platform/ui/fieldbinding.h"
#include "tests/docdialogs/po_fixture.h"

namespace {

using docdialogs::HeaderDialog;

enum class Which { Accounting, Bank, Commercial };

struct BindCase {
  const char* name;
  Which dialog;
  int type;
  // Controls that stay editable on a read-only record.
  QStringList readOnlyExceptions;
};

// What the dialog shows: for each control of its own (not labels and pictures, the toolbar or
// the hidden type box), whether it is editable, and the visible controls bound to no column.
struct Seen {
  QStringList enabled;
  QStringList unboundEnabled;
};

Seen lookAt(HeaderDialog& d) {
  Seen seen;
  for (QWidget* w : d.findChildren<QWidget*>()) {
    const QString name = w->objectName();
    // A dialog taller than the test's screen holds its controls in a scrolled area.
    const bool own =
        w->parentWidget() == core::contentsOf(&d) || qobject_cast<QGroupBox*>(w->parentWidget());
    if (!own || name.isEmpty() || name.startsWith(QLatin1String("Label")) ||
        name == QLatin1String("vrf") || qobject_cast<QToolBar*>(w) || qobject_cast<QLabel*>(w) ||
        !w->isVisibleTo(&d))
      continue;
    if (!w->isEnabled()) continue;
    seen.enabled << name;
    if (auto* b = platform::ui::FieldBinding::of(w); b && b->DataField().isEmpty())
      seen.unboundEnabled << name;
  }
  seen.enabled.sort();
  return seen;
}

class PoBindings : public podialogs::PoDialogTest {
 protected:
  Seen open(const BindCase& c, bool enabled) {
    Seen seen;
    const QVariantMap values{{"SOGGCONAI", 1}, {"CEE", 1}, {"RICARSCON", 1}};
    auto look = [&](HeaderDialog& d) { seen = lookAt(d); };
    if (docdialogs::isCounterparty(c.type)) {
      podialogs::CounterpartyHost& h = counterpartyHost(c.type, values);
      EXPECT_TRUE(podialogs::whenShown<HeaderDialog>(
          [&] { run(c, h, h.DatMov->recordset(), enabled); }, look));
      party.reset();
      clienti->Execute(QStringLiteral("DELETE FROM tbClienti"));
      clienti->Execute(QStringLiteral("DELETE FROM tbFornitori"));
    } else {
      testsupport::DialogHost& h = documentHost(c.type, values);
      EXPECT_TRUE(podialogs::whenShown<HeaderDialog>(
          [&] { run(c, h, h.DatMov->recordset(), enabled); }, look));
      host.reset();
    }
    return seen;
  }
  static void run(const BindCase& c, docdialogs::DialogCaller& h,
                  const platform::db::RecordsetPtr& record, bool enabled) {
    if (c.dialog == Which::Accounting)
      docdialogs::VisDatiCont(h, c.type, record, 0, enabled);
    else if (c.dialog == Which::Commercial)
      docdialogs::VisCondComm(h, c.type, record, 0, enabled);
    else
      docdialogs::VisDatiBanca(h.callerForm(), &h, c.type, record, enabled);
  }
};

// The CONAI exemption stays editable on a customer and on a quote or customer order without
// rows when the record is subject to CONAI; the excluded months and days of customers and
// suppliers, the shown payment code, and the bank name and collection bank always.
const QStringList kMonths{"Combo8", "Combo9", "MaskEdBox3", "MaskEdBox44", "MaskEdBox45", "Text7"};
const QStringList kBank{"MaskEdBox16", "Text4", "Text22"};
const BindCase kBindCases[] = {
    {"Accounting5", Which::Accounting, 5, {"MaskEdBox38"}},
    {"Accounting6", Which::Accounting, 6, {"MaskEdBox38"}},
    {"Accounting7", Which::Accounting, 7, {}},
    {"Accounting4000", Which::Accounting, 4000, {}},
    {"Accounting4001", Which::Accounting, 4001, {}},
    {"Accounting3000", Which::Accounting, 3000, {}},
    {"Accounting50", Which::Accounting, 50, {"MaskEdBox38"}},
    {"Accounting51", Which::Accounting, 51, {}},
    {"Commercial5", Which::Commercial, 5, {"Text7"}},
    {"Commercial6", Which::Commercial, 6, {"Text7"}},
    {"Commercial7", Which::Commercial, 7, {"Text7"}},
    {"Commercial4000", Which::Commercial, 4000, {"Text7"}},
    {"Commercial4001", Which::Commercial, 4001, {"Text7"}},
    {"Commercial3000", Which::Commercial, 3000, {"Text7"}},
    {"Commercial50", Which::Commercial, 50, kMonths},
    {"Commercial51", Which::Commercial, 51, kMonths},
    {"Bank6", Which::Bank, 6, kBank},
    {"Bank7", Which::Bank, 7, kBank},
    {"Bank50", Which::Bank, 50, kBank},
    {"Bank51", Which::Bank, 51, kBank},
};

TEST_P(PoBindings, ReadOnlyLeavesOnlyTheExceptionsAndUnboundIsNeverEditable) {
  for (const BindCase& c : kBindCases) {
    SCOPED_TRACE(c.name);
    const Seen editable = open(c, true);
    EXPECT_TRUE(editable.unboundEnabled.isEmpty())
        << editable.unboundEnabled.join(", ").toStdString();
    EXPECT_GT(editable.enabled.size(), c.readOnlyExceptions.size());
    const Seen readOnly = open(c, false);
    QStringList expected = c.readOnlyExceptions;
    expected.sort();
    EXPECT_EQ(readOnly.enabled, expected) << readOnly.enabled.join(", ").toStdString();
  }
}

ZUMEL_BOTH_BACKENDS(PoBindings);

}  // namespace
