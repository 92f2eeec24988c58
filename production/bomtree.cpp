/*
 * Shows a bill of materials in a modal window as a tree: up to three levels of components, and the
 * tasks of the work card beside them. VisDiagrDist opens the head by its number, makes the window
 * and closes the connection; DiagrDist fixes the row order, builds the top nodes and lets
 * TreeFiller descend through the sub-assemblies. RigaArtDist and RigaArtDist1 turn a component row
 * and a task row into column text. The tree is filled before the window is shown, so a large bill
 * delays its appearance.
 */
#include "production/bomtree.h"

#include <QApplication>
#include <QTreeWidget>
#include <memory>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/openers.h"
#include "orders/frmDetPnf.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "production/treenodes.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

QString textOf(db::Recordset& rs, const char* field) {
  const QVariant v = rs.field(QLatin1String(field)).Value();
  return v.isNull() ? QString() : v.toString();
}

// A number in its plain text form (a null one is empty).
QString plainNumber(db::Recordset& rs, const char* field) {
  const QVariant v = rs.field(QLatin1String(field)).Value();
  return v.isNull() ? QString() : core::CStrNum(v.toDouble());
}

// A unit left-aligned in 4 characters, 4 spaces when there is none.
QString unitIn4(db::Recordset& rs) { return textOf(rs, "UNITA_MIS1").leftJustified(4, u' '); }

// The node text of a component row: its fixed columns and the assembly mark.
QString componentText(db::Recordset& rs) {
  QString text;
  RigaArtDist(text, rs);
  const QVariant assembly = rs.field(QStringLiteral("ASSIEME")).Value();
  if (!assembly.isNull() && assembly.toInt() != 0)
    text += QStringLiteral("  (") + core::DizionMsg(1190) + QLatin1Char(')');
  return text;
}

enum class RowKind { Hidden, Plain, Bill };

// DIST of a row: null rows are not shown, 0 is a plain component, anything else names a
// component that may have a bill of its own.
RowKind kindOf(db::Recordset& rs) {
  const QVariant dist = rs.field(QStringLiteral("DIST")).Value();
  if (dist.isNull()) return RowKind::Hidden;
  // Text that is not a whole number converts to 0 and so counts as a plain component.
  return dist.toString().trimmed().toInt() != 0 ? RowKind::Bill : RowKind::Plain;
}

// Adds component rows under a node and goes down through the sub-assemblies by recursion. One
// instance serves one tree, since the order, the connection and the key counters are common to all
// its levels. It holds the window by reference, so the window must outlive it.
class TreeFiller {
 public:
  TreeFiller(orders::frmDetPnf& window, db::ConnectionPtr cn, QString order)
      : window_(window), cn_(std::move(cn)), order_(std::move(order)) {}

  // Opens the rows of bill `number` into `rows`.
  void openRows(db::RecordsetPtr& rows, const QVariant& number) const {
    if (!rows) rows = db::Recordset::create();
    if (rows->isOpen()) rows->Close();
    // The order is pasted into the statement because a column name cannot be a parameter. It must
    // stay one of the fixed names chosen in DiagrDist: SQZ, CODICE or ORD.
    rows->Open(QStringLiteral("SELECT NUMERO, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
                              "ASSIEME, DIST FROM tbDistt WHERE NUMERO = ? ORDER BY ") +
                   order_,
               cn_, db::adOpenStatic, db::adLockReadOnly, {number});
  }

  // The rows of level `level` (1 to 3) read into `rows`, added under `parent`.
  void addRows(db::RecordsetPtr& rows, QTreeWidgetItem* parent, int level) {
    for (; !rows->eof(); rows->MoveNext()) {
      const RowKind kind = kindOf(*rows);
      if (kind == RowKind::Hidden) continue;
      const QString text = componentText(*rows);
      // The depth stops at 3: a sub-assembly on that level becomes a leaf and its bill is not
      // opened. This also ends the recursion for a bill that contains itself.
      if (kind == RowKind::Plain || level == 3) {
        addNode(window_, parent, QString(), text);
        continue;
      }
      // The counters do not restart under a new parent, so the keys stay distinct in the whole
      // tree: if D0 holds E0 and E1, the first sub-assembly under D1 is E2.
      const QString key = level == 1 ? QStringLiteral("D") + QString::number(d_++)
                                     : QStringLiteral("E") + QString::number(e_++);
      QTreeWidgetItem* node = addNode(window_, parent, key, text);
      db::RecordsetPtr bill = db::Recordset::create();
      bill->Open(QStringLiteral("SELECT NUMERO FROM tbDist WHERE NUMERO = ?"), cn_,
                 db::adOpenStatic, db::adLockReadOnly, {rows->field("NUMERO1").Value()});
      if (bill->eof()) continue;  // a sub-assembly without a bill keeps no children
      // Each sub-assembly needs a recordset of its own, because this loop is still walking `rows`.
      db::RecordsetPtr below;
      openRows(below, bill->field("NUMERO").Value());
      addRows(below, node, level + 1);
    }
  }

 private:
  orders::frmDetPnf& window_;
  db::ConnectionPtr cn_;
  QString order_;
  int d_ = 0;
  int e_ = 0;
};

bool flagSet(db::Recordset& rs, const char* field) {
  const QVariant v = rs.field(QLatin1String(field)).Value();
  return !v.isNull() && v.toInt() != 0;
}

// The error box of a node text, naming the row by its code.
void rowError(const std::exception& e, const char* procedure, db::Recordset& rs) {
  QString code;
  // The tasks read in DiagrDist carry CODICE_CC but no CODICE, so an error in one of their rows is
  // shown with empty parentheses.
  if (rs.fields().contains(QStringLiteral("CODICE"))) code = textOf(rs, "CODICE").trimmed();
  core::MsgErroreSect(core::ErrObject::from(e),
                      QStringLiteral("Sect. ") + QLatin1String(procedure) + QStringLiteral("() (") +
                          code + QLatin1Char(')'));
}

}  // namespace

void RigaArtDist(QString& text, db::Recordset& rows) {
  try {
    // Code and description are cut as well as padded, so counted from 0 the unit starts at column
    // 67 and, if it fits its 4 characters, the quantity at 72. The text is assigned only when
    // complete: an error leaves the caller's text as it was.
    text = textOf(rows, "CODICE").leftJustified(15, u' ', true) + QLatin1Char(' ') +
           textOf(rows, "DESCRIZION").leftJustified(50, u' ', true) + QLatin1Char(' ') +
           unitIn4(rows) + QLatin1Char(' ') + plainNumber(rows, "QUANTITA");
  } catch (const std::exception& e) {
    rowError(e, "RigaArtDist", rows);
  }
}

void RigaArtDist1(QString& text, db::Recordset& tasks) {
  try {
    const QVariant centre = tasks.field(QStringLiteral("CODICE_CC")).Value();
    const QString code = centre.isNull() ? QString() : core::Format(centre, QStringLiteral("####"));
    // The description is padded here but not cut: one longer than 20 characters pushes the unit
    // and the quantity to the right.
    text = rightIn(code, 4) + QStringLiteral("  ") +
           textOf(tasks, "DESCRIZ_CC").leftJustified(20, u' ') + QStringLiteral("  ") +
           unitIn4(tasks) + QStringLiteral("  ") + plainNumber(tasks, "QUANT_CC");
  } catch (const std::exception& e) {
    rowError(e, "RigaArtDist1", tasks);
  }
}

int DiagrDist(orders::frmDetPnf& window, const db::ConnectionPtr& cn, db::RecordsetPtr& header,
              db::RecordsetPtr& rows) {
  int result = 0;
  try {
    ui::setHourglass();
    db::Recordset& h = *header;
    const bool byOrd = flagSet(h, "ORD");
    QString order = QStringLiteral("SQZ");
    // The session's setting replaces the default SQZ by CODICE, and the bill's own ORD flag wins
    // over both. A null ORD counts as not set.
    if (core::session().OrdCd == 1) order = QStringLiteral("CODICE");
    if (byOrd) order = QStringLiteral("ORD");
    TreeFiller filler(window, cn, order);
    filler.openRows(rows, h.field("NUMERO").Value());
    window.TreeView1->clear();
    QTreeWidgetItem* root =
        addNode(window, nullptr, QStringLiteral("A"),
                textOf(h, "CODICE") + QLatin1Char(' ') + textOf(h, "DESCRIZION"));
    // Both branches are made before any row is added, so the components stand above the tasks and
    // each branch is there even when empty.
    QTreeWidgetItem* components = addNode(window, root, QStringLiteral("B"), core::DizionMsg(1538));
    QTreeWidgetItem* tasksNode = addNode(window, root, QStringLiteral("C"), core::DizionMsg(1566));
    filler.addRows(rows, components, 1);

    db::RecordsetPtr tasks = db::Recordset::create();
    // Tasks are found by the head's CODSCH, not by the bill's number. They are sorted by ORD or
    // SQZ only; the session's setting does not touch them.
    tasks->Open(QStringLiteral("SELECT CODICE_CC, DESCRIZ_CC, UNITA_MIS1, QUANT_CC FROM tbFass "
                               "WHERE CODICE = ? ORDER BY ") +
                    (byOrd ? QStringLiteral("ORD") : QStringLiteral("SQZ")),
                cn, db::adOpenStatic, db::adLockReadOnly, {h.field("CODSCH").Value()});
    for (; !tasks->eof(); tasks->MoveNext()) {
      QString text;
      RigaArtDist1(text, *tasks);
      addNode(window, tasksNode, QString(), text);
    }

    window.resize(window.width(), ui::TwipsToPixelsY(8500, &window));
    root->setExpanded(true);
    components->setExpanded(true);
    window.setWindowTitle(core::DizionMsg(335));
    // The pointer has to be normal before exec(), which returns only once the window is closed.
    ui::restorePointer();
    window.exec();
  } catch (const std::exception& e) {
    ui::restorePointer();
    result = core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. DiagrDist()"));
  }
  window.Form_Unload();
  return result;
}

void VisDiagrDist(qlonglong number) {
  // Declared outside the try block so that it can still be closed after an error.
  db::ConnectionPtr cn;
  try {
    ui::Hourglass busy;
    db::RecordsetPtr header;
    if (core::ApriDBAdo(nullptr, nullptr,
                        core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                        QStringLiteral("SELECT Numero, Codice, Descrizion, CodSch, Ord FROM tbDist "
                                       "WHERE NUMERO = ") +
                            QString::number(number),
                        cn, header) != 0)
      return;
    if (!header->eof()) {
      db::RecordsetPtr rows = db::Recordset::create();
      // A query without rows is enough: it gives DiagrDist an open recordset, which openRows
      // closes and opens again on the bill's rows.
      rows->Open(QStringLiteral("SELECT NUMERO FROM tbDistt LIMIT 0"), cn, db::adOpenStatic,
                 db::adLockReadOnly);
      // Owned by this block, so the window is destroyed before the connection is closed below.
      std::unique_ptr<orders::frmDetPnf> window(
          new orders::frmDetPnf(QApplication::activeWindow()));
      DiagrDist(*window, cn, header, rows);
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  ui::restorePointer();
  if (cn) cn->Close();
}

void registerBomTree() {
  // A missing argument gives an invalid QVariant, which converts to the number 0.
  core::registerOpener(QStringLiteral("VisDiagrDist"),
                       [](QVariantList& args) { VisDiagrDist(args.value(0).toLongLong()); });
}

}  // namespace production
