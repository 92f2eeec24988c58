#pragma once
// The lines of an exchange window's field catalogue as a person reaches them: found by name and
// double-clicked.

#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/flexgrid.h"
#include "tests/support/widgets.h"

namespace testsupport {

// The catalogue line (from 1) that names `name`; -1 for none.
inline int catalogueLine(platform::ui::FlexGrid* grid, const QString& name) {
  for (int r = 1; r < grid->Rows(); ++r)
    if (grid->TextMatrix(r, 1) == name) return r;
  return -1;
}

// Scrolls to the line of `name` and double-clicks it: a click and a second press that the
// platform reports as a double one.
inline void doubleClickLine(platform::ui::FlexGrid* grid, const QString& name) {
  const int r = catalogueLine(grid, name);
  ASSERT_GT(r, 0) << name.toStdString();
  grid->scrollTo(grid->model()->index(r, 1));
  const QRect at = grid->visualRect(grid->model()->index(r, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at.center());
  settle();
}

}  // namespace testsupport
