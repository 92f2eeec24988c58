/*
 * Builds a block of extra search fields, captions them from the lines of a file and turns the
 * filled ones into SQL conditions. build must run first, because it makes the widgets the other
 * two methods use; it reads the captions itself at the end.
 */
#include "docdialogs/customsearch.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>

#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "docdialogs/frmPrdPOAL.h"
#include "pickers/frmSqlA.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"

namespace docdialogs {

namespace ui = platform::ui;

namespace {

const QString kNoCaption = QStringLiteral(".....");

}  // namespace

void CustomSearchFields::build(QWidget* parent, QGridLayout* grid, int row) {
  Label7 = ui::newLabel(parent, QStringLiteral("Label7"), kNoCaption);
  MaskEdBox8 = new ui::MaskEdBox(parent, QStringLiteral("MaskEdBox8"));
  pickers::plainLength(MaskEdBox8, 50);
  Label8 = ui::newLabel(parent, QStringLiteral("Label8"), kNoCaption);
  MaskEdBox9 = new ui::MaskEdBox(parent, QStringLiteral("MaskEdBox9"));
  MaskEdBox9->setFormat(QStringLiteral("#,###.#0"));
  // A number typed is written back as a number; anything else is refused where it is typed.
  ui::MaskEdBox* number = MaskEdBox9;
  // The lambda holds the box pointer by value, so it does not depend on this object. A blank box
  // is not checked, which lets the user leave it empty.
  core::onLostFocus(number, [number] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox9_LostFocus()"), [&] {
      if (!number->text().trimmed().isEmpty() && core::VerifCampoNum(number, QString()) != 0)
        number->setFocus();
    });
  });
  grid->addWidget(Label7, row, 0);
  grid->addWidget(MaskEdBox8, row, 1);
  grid->addWidget(Label8, row, 2);
  grid->addWidget(MaskEdBox9, row, 3);
  for (size_t i = 0; i < Check.size(); ++i) {
    Check[i] = ui::newCheckBox(parent, QStringLiteral("Check%1").arg(i + 7), kNoCaption);
    // Three boxes to a row, in columns 1 to 3 below the text fields: i = 4 lands in row + 2,
    // column 2.
    grid->addWidget(Check[i], row + 1 + int(i / 3), int(i % 3) + 1);
  }
  readCaptions();
}

void CustomSearchFields::readCaptions() {
  QStringList lines;
  QFile file(platform::fs::nativePath(quoteOrderPath()));
  if (file.open(QIODevice::ReadOnly)) lines = quoteOrderLines(file.readAll());
  const auto caption = [&](int line) {
    // Lines count from 1. A file that cannot be opened or is too short leaves the dots as caption.
    return line <= lines.size() ? lines[line - 1] : kNoCaption;
  };
  Label7->setText(caption(1));
  Label8->setText(caption(4));
  for (size_t i = 0; i < Check.size(); ++i) Check[i]->setText(caption(7 + int(i)));
}

void CustomSearchFields::addConditions(pickers::sqlcond::Pieces& pieces) const {
  namespace cond = pickers::sqlcond;
  if (const QString t = cond::fieldText(MaskEdBox8); !t.isEmpty())
    pieces.add(cond::beginsWith(QStringLiteral("TST1"), t));
  bool ok = false;
  const double n = core::CDblNum(cond::fieldText(MaskEdBox9), &ok);
  // Text that does not convert to a number adds no condition.
  if (ok) pieces.add(QStringLiteral("NUM1 = ") + core::ShortestDecimal(n));
  QStringList flags;
  // Columns count from 1 while box names start at 7, so Check7 tests SN1.
  for (size_t i = 0; i < Check.size(); ++i)
    if (Check[i]->isChecked()) flags << QStringLiteral("SN%1 = 1").arg(i + 1);
  if (!flags.isEmpty())
    pieces.add(QLatin1Char('(') + flags.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
}

}  // namespace docdialogs
