#pragma once
// A line entered in the article selection window as a person enters it: the article taken in
// the list, the quantity typed into the quantity field and left with Tab (the window then
// weighs it: availability, packs, the line's prices), a price typed over the one proposed, and
// "OK" clicked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "lines/frmSeekA.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/waits.h"
#include "tests/support/widgets.h"

namespace testsupport {

// The list's row of the article `code` made current, as a click on it does.
inline void pickArticle(lines::frmSeekA& w, const QString& code) {
  const platform::db::RecordsetPtr rs = w.DatSeekA->recordset();
  ASSERT_TRUE(rs && rs->isOpen());
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
    if (rs->field("CODICE").Value().toString().trimmed() == code) break;
  ASSERT_FALSE(rs->eof()) << code.toStdString();
}

// The codes the article list shows, in its order.
inline QStringList listedCodes(lines::frmSeekA& w) {
  QStringList codes;
  const platform::db::RecordsetPtr rs = w.DatSeekA->recordset();
  if (!rs || !rs->isOpen()) return codes;
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
    codes << rs->field("CODICE").Value().toString().trimmed();
  return codes;
}

// The window of `w` is the active one, as the window a person types into (a modal window just
// shown may not be yet): focus moves, and the boxes' leaving handlers run, only there.
inline void activate(QWidget* w) {
  QWidget* top = w->window();
  if (top->isActiveWindow()) return;
  top->activateWindow();
  ASSERT_TRUE(runEventsUntil([top] { return top->isActiveWindow(); }, kChildWaitMs))
      << top->objectName().toStdString() << " is not the active window";
}

// `text` typed into `box` once it has the focus, and the box left with Tab.
inline void typeAndTab(QLineEdit* box, const QString& text) {
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
  activate(box);
  focusAndType(box, text);
  ASSERT_EQ(QApplication::focusWidget(), box) << box->objectName().toStdString();
  QTest::keyClick(box, Qt::Key_Tab);
  settle();
}

// The quantity typed and left.
inline void typeQuantity(lines::frmSeekA& w, const QString& quantity) {
  typeAndTab(w.MaskEdBox1, quantity);
}

// "OK" clicked; a disabled button takes no click.
inline void clickOk(lines::frmSeekA& w) {
  click(w.Cmd1);
  settle();
}

// A whole line: the article, its quantity, a price when given (typed over the proposed one),
// and "OK".
inline void typeLine(lines::frmSeekA& w, const QString& code, const QString& quantity,
                     const QString& price = QString()) {
  pickArticle(w, code);
  typeQuantity(w, quantity);
  if (!price.isEmpty()) typeAndTab(w.MaskEdBox2, price);
  ASSERT_TRUE(w.Cmd1->isEnabled()) << "the typed quantity did not make the line";
  clickOk(w);
}

}  // namespace testsupport
