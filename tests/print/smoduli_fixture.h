#pragma once
// The module layout designer on a new installation of either backend, opened by its opener
// from the real main window: the kind's modules and field rows are made in the company's
// XIMPOSTAZ, the kind is chosen in the data combo as the user chooses it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "print/frmSModuli.h"
#include "print/openers.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace smodulitest {

namespace db = platform::db;
namespace ui = platform::ui;
namespace pp = platform::print;

// A field row of a module made by a test.
struct FieldRow {
  int cnt0;
  const char* kind;
  const char* caption;
  const char* campo = "";
  int line = 1;
  int column = 1;
  int lines = 1;
  int columns = 10;
};

class DesignerTest : public testsupport::LoggedInMainTest {
 protected:
  void SetUp() override {
    LoggedInMainTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    pp::setFixedPrinters(QList<pp::PrinterEntry>{
        pp::PrinterEntry{QStringLiteral("Ufficio"), QStringLiteral("drv"), true, false, false}});
    ximpostaz = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    if (w) close();
    ximpostaz.reset();
    pp::setFixedPrinters(std::nullopt);
    core::session().UtService = false;
    core::session().IsoPaese = QStringLiteral("IT");
    LoggedInMainTest::TearDown();
  }

  // A kind `letter` named `name` with `total` modules; module `module` gets `rows`.
  void makeKind(const QString& letter, const QString& name, int total) {
    ximpostaz->Execute("DELETE FROM tbModuli WHERE CNT1 = ?", {letter});
    ximpostaz->Execute("DELETE FROM tbMConf WHERE CNT1 = ?", {letter});
    ximpostaz->Execute("DELETE FROM tbMConf1 WHERE CNT1 = ?", {letter});
    ximpostaz->Execute(
        "INSERT INTO tbMConf1 (CNT1, TOTMOD, STRINGA1, STRINGA2) VALUES (?, ?, ?, ?)",
        {letter, total, name, name});
    for (int m = 1; m <= total; ++m)
      ximpostaz->Execute(
          "INSERT INTO tbMConf (MODD, CNT1, PRVW, TIPOSTAMP, TIPOSTAMP1, NUMCOPIE, CNT2, POLLICI, "
          "XBUSTA, YBUSTA) VALUES (?, ?, -1, 0, '', 1, 0, 12, 0, 0)",
          {m, letter});
  }
  void makeFields(const QString& letter, int module, const QList<FieldRow>& rows) {
    for (const FieldRow& r : rows)
      ximpostaz->Execute(
          "INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT2, CNT3, STRINGA1, STRINGA2, CAMPO, "
          "INIZIO_RIG, INIZIO_COL, RIGHE, COLONNE, COMPRESSO, FORMATO, FONTSIZE, FONTBOLD, "
          "FONTITALIC, FONTUNDERLINE, FONTSTRIKETHRU, COLOR, POSIZ) VALUES (?, ?, ?, -1, ?, ?, ?, "
          "?, ?, ?, ?, ?, 0, '', 0, 0, 0, 0, 0, 0, 1)",
          {module, letter, r.cnt0, QString::fromLatin1(r.kind), QString::fromUtf8(r.caption),
           QString::fromUtf8(r.caption), QString::fromLatin1(r.campo), r.line, r.column, r.lines,
           r.columns});
  }

  // Opens the designer as the main window's tool does.
  print::frmSModuli* open() {
    EXPECT_EQ(print::ApriModuli(), 0) << testsupport::boxTexts().join(" | ").toStdString();
    testsupport::settle();
    w = main->findChild<print::frmSModuli*>("frmSModuli");
    EXPECT_NE(w, nullptr);
    return w;
  }
  void close() {
    QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
    frame->close();
    testsupport::settle();
    w = nullptr;
  }
  // Chooses a kind by its name in the list part of the data combo.
  void choose(const QString& name) {
    const int at = w->DBCombo1->findText(name);
    ASSERT_GE(at, 0) << name.toStdString();
    w->DBCombo1->setCurrentIndex(at);
    w->DBCombo1->activated(at);
    testsupport::settle();
  }
  // Moves the field grid to the row of field `cnt0`.
  void selectField(int cnt0) {
    db::RecordsetPtr rs = w->DatModuli->recordset();
    ASSERT_TRUE(rs);
    for (int row = 0; row < rs->visibleRowCount(); ++row)
      if (rs->valueAt(row, rs->fields().indexOf("CNT0")).toInt() == cnt0) {
        w->GridModuli->setRow(row);
        testsupport::settle();
        return;
      }
    FAIL() << "no field " << cnt0;
  }
  void clickTool(const char* name) {
    w->ActiveBarPrc->tool("Principale", name)->click();
    testsupport::settle();
  }
  QVariant stored(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = ximpostaz->exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
  }
  QStringList shownTexts() const {
    QStringList out;
    for (const ui::ShownBox& b : ui::Dialogs::shown()) out << b.text;
    return out;
  }

  db::ConnectionPtr ximpostaz;
  print::frmSModuli* w = nullptr;
};

}  // namespace smodulitest
