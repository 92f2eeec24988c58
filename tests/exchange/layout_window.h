#pragma once
// A document layout made as a person makes it in the document import/export window opened from
// the main window: the direction and kind chosen, "Configurazione" answered Yes, the head and
// body fields double-clicked in the catalogues, the file path typed and left with Tab.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "exchange/frmIEDoc.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "shell/princcc.h"
#include "tests/exchange/catalogue_clicks.h"
#include "tests/support/widgets.h"

namespace testsupport {

// The layout's NUMERO comes back in `layout`; the window is closed. The separator row's
// document separator (the window leaves it to the user's typing) is set to `sepdoc`.
inline void makeDocLayout(shell::PrincCC* main, int kind, bool exporting, const QStringList& head,
                          const QStringList& body, const QString& path,
                          platform::db::Connection& ximpostaz, const QString& sepdoc,
                          qlonglong& layout) {
  namespace ui = platform::ui;
  click(main->ActiveBarPrc->tool("Impostazioni", "Import/Export Documenti"));
  settle();
  auto* w = main->findChild<exchange::frmIEDoc*>();
  ASSERT_NE(w, nullptr);
  if (exporting) {
    click(w->Option2);
    settle();
  }
  chooseShown(w->Combo1, w->Combo1->itemText(kind));
  ui::Dialogs::queueAnswer(ui::vbYes);
  click(w->toolNumber(3));
  settle();
  ASSERT_TRUE(w->hasLayout());
  layout = w->DatCamp->recordset()->field("NUMERO").toLongLong();
  for (const QString& f : head) doubleClickLine(w->FlexTab, f);
  for (const QString& f : body) doubleClickLine(w->FlexTab1, f);
  if (!path.isEmpty()) {
    focusAndType(w->Text1, path);
    QTest::keyClick(w->Text1, Qt::Key_Tab);
    settle();
  }
  closeAndDelete(w);
  ximpostaz.Execute(
      "UPDATE tbDImExx SET SEPDOC = ? WHERE NUMERO = ? AND SQZ = "
      "(SELECT MIN(SQZ) FROM tbDImExx WHERE NUMERO = ?)",
      {sepdoc, layout, layout});
}

}  // namespace testsupport
