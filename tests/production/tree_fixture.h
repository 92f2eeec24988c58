#pragma once
// Bills of materials as the program keeps them (articles, bill heads, rows, work cards and
// their tasks) for the tests of the trees and procedures over them, and the nodes of the
// planning detail window read back as "key|depth|text" lines.

#include <QApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

#include "orders/frmDetPnf.h"
#include "platform/db/connection.h"
#include "production/treenodes.h"
#include "tests/production/production_fixture.h"
#include "tests/support/widgets.h"

namespace productiontest {

// What a modal planning detail window showed.
struct ShownTree {
  bool shown = false;
  QString caption;
  int height = 0;
  QStringList nodes;     // "key|depth|text", in the tree's order
  QStringList expanded;  // the keys of the expanded nodes
};

// Runs `trigger` and reads the planning detail window it shows modally, then closes it.
inline ShownTree readShownTree(const std::function<void()>& trigger) {
  ShownTree out;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<orders::frmDetPnf*>(QApplication::activeModalWidget());
    if (!w) return;
    out.shown = true;
    out.caption = w->windowTitle();
    out.height = w->height();
    for (QTreeWidgetItemIterator it(w->TreeView1); *it; ++it) {
      int depth = 0;
      for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
      const QString key = (*it)->data(0, production::kNodeKeyRole).toString();
      out.nodes << key + QLatin1Char('|') + QString::number(depth) + QLatin1Char('|') +
                       (*it)->text(0);
      if ((*it)->isExpanded()) out.expanded << key;
    }
    w->close();
  });
  trigger();
  testsupport::settle();  // a window that never came leaves no reader behind
  return out;
}

class BillTest : public ProductionTest {
 public:  // the cases of a table build their bills through the fixture
  qlonglong addArticle(const QString& code) {
    articoli->Execute("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES (?, ?)",
                      {code, QString(QStringLiteral("DESCR ") + code)});
    return id("SELECT MAX(NUMERO) FROM tbArticoli");
  }
  qlonglong id(const QString& sql) {
    QSqlQuery q = articoli->exec(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // The bill head of `article` (its code as the article's), with work card `card` (0: none).
  void addBill(qlonglong article, const QString& code, int ord = 0, qlonglong card = 0) {
    articoli->Execute(
        "INSERT INTO tbDist (NUMERO, CODICE, DESCRIZION, CODSCH, ORD, COSTFISS) VALUES (?, ?, ?, "
        "?, ?, 0)",
        {article, code, QString(QStringLiteral("DISTINTA ") + code), card, ord});
  }
  // A row of the bill of `article` naming `component`; `dist` null for a row whose DIST was
  // never set.
  void addRow(qlonglong article, qlonglong component, const QString& code, double quantity,
              const QVariant& dist = QStringLiteral("0"), int assembly = 0, int ord = 0,
              const QString& unit = QStringLiteral("PZ")) {
    articoli->Execute(
        "INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, DIST, "
        "ASSIEME, ORD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {article, component, code, QString(QStringLiteral("DESCR ") + code), unit, quantity, dist,
         assembly, ord});
  }
  qlonglong addCard() {
    articoli->Execute("INSERT INTO tbFas (DESCRIZION, COSTFISS) VALUES ('SCHEDA', 0)");
    return id("SELECT MAX(CODICE) FROM tbFas");
  }
  void addTask(qlonglong card, int centre, const QString& text, double quantity, int ord = 0) {
    articoli->Execute(
        "INSERT INTO tbFass (CODICE, CODICE_CC, NUMLAV_CC, DESCRIZ_CC, UNITA_MIS1, QUANT_CC, ORD) "
        "VALUES (?, ?, 1, ?, 'H', ?, ?)",
        {card, centre, text, quantity, ord});
  }
};

}  // namespace productiontest
