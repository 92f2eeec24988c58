// The tree of the planning window: the town or postcode tree built from the contacts of DatF,
// and the click on a node, which shows the contact with its history.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "core/data/query.h"
#include "core/session/logfile.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "crm/frmCCPlanning.h"
#include "crm/values.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The tree takes at most 99 group nodes; ElabTree stops when it meets a hundredth group.
constexpr int kTreeMainNodes = 99;
using core::kCrLf;

// A group value as the tree shows and compares it: trimmed, apostrophes typographic.
QString treeGroupValue(const QVariant& v) {
  // A Null value turns into empty text here, so Null and blank rows compare as the same group.
  QString text = v.toString().trimmed();
  text.replace(QLatin1Char('\''), QChar(0x2019));
  return text;
}

}  // namespace

// Pads the number to three places, so 7 gives "X  7" and 42 gives "X 42". The fixed width keeps
// contact keys apart once a code is appended: group 1 with code 23 gives "X  123", group 12 with
// code 3 gives "X 123".
QString frmCCPlanning::mainKey(int number) {
  return QStringLiteral("X") + QString::number(number).rightJustified(3, QLatin1Char(' '));
}

QString frmCCPlanning::counts(int mainNodes, int secondary) {
  return core::DizionMsgFrm(240333, QStringLiteral("tbForm")) + QStringLiteral(" (") +
         QString::number(mainNodes) + QStringLiteral("), ") +
         core::DizionMsgFrm(240334, QStringLiteral("tbForm")) + QStringLiteral(" (") +
         QString::number(secondary) + QLatin1Char(')');
}

void frmCCPlanning::boundReached(int mainNodes, int secondary) {
  ui::Dialogs::msgBox(core::DizionMsg(9) + kCrLf + kCrLf + QLatin1Char('[') +
                          counts(mainNodes, secondary) + QLatin1Char(']'),
                      ui::vbExclamation);
}

// A null parent makes a top-level node; either way the tree owns the node. The key goes in
// Qt::UserRole, the tag, image and selected image in the three roles after it. TreeView1_NodeClick
// tells groups from contacts by the tag "Y", so a group node must carry it. An image number
// outside ImageList1 leaves the node without an icon.
QTreeWidgetItem* frmCCPlanning::addNode(QTreeWidgetItem* parent, const QString& key,
                                        const QString& text, int image, int selected,
                                        const QString& tag) {
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
  node->setText(0, text);
  node->setData(0, Qt::UserRole, key);
  node->setData(0, Qt::UserRole + 1, tag);
  node->setData(0, Qt::UserRole + 2, image);
  node->setData(0, Qt::UserRole + 3, selected);
  if (image >= 0 && image < ImageList1.size()) node->setIcon(0, ImageList1.at(image));
  return node;
}

// Walks the whole tree from the top, collapsed branches included, and returns the first exact
// match, or null when no node has the key.
QTreeWidgetItem* frmCCPlanning::findNode(const QString& key) const {
  for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
  return nullptr;
}

void frmCCPlanning::showFirstNode(bool selectSecond, bool clickFirst) {
  QTreeWidgetItem* first = TreeView1->topLevelItem(0);
  if (!first) return;
  // Expanding must come before itemBelow, which follows the visible rows: under a collapsed group
  // it would return the next group instead of the first contact.
  first->setExpanded(true);
  if (selectSecond) {
    QTreeWidgetItem* second = TreeView1->itemBelow(first);
    TreeView1->setCurrentItem(second ? second : first);
  }
  // A disabled widget cannot take the focus, so the tree is enabled first.
  TreeView1->setEnabled(true);
  TreeView1->setFocus();
  if (clickFirst) TreeView1_NodeClick(first);
}

// Rebuilds the tree from the rows of DatF; with show false it only empties it. Groups are found by
// a change of value between neighbouring rows, so the rows must arrive ordered by the group field:
// a value that comes back later gets a second node.
void frmCCPlanning::ElabTree(bool log, bool show) {
  ui::Hourglass wait;
  QString step = QStringLiteral("Inizialization ...");
  int mainNodes = 0;
  int contacts = 0;
  Label3->setText(core::DizionMsgFrm(240327, QStringLiteral("tbForm")));
  Label3->show();
  TreeView1->clear();
  // Without this, a rebuilt tree whose first contact has the key remembered from the last build
  // would lose that contact as a repeat.
  lastContactKey_.clear();
  bool logOpen = false;
  const auto write = [&](const QString& line) {
    if (logOpen) core::PrintLine(1, line);
  };
  const auto stepTo = [&](const QString& text) {
    step = text;
    write(text);
  };
  // The work sits in a lambda so that its early returns still reach the toolbar, label and log
  // steps at the end.
  const auto build = [&] {
    const db::RecordsetPtr shown = DatF->recordset();
    if (!show || !shown || !shown->isOpen() || shown->RecordCount() == 0) return;
    // The rows are walked on a clone: the bound fields follow the window's own cursor only.
    const db::RecordsetPtr rs = shown->Clone();
    if (log) {
      QString logStep;
      core::LogFile_Open(611, windowTitle(), logStep, 1);
      logOpen = core::FileIsOpen(1);
      write(QStringLiteral("Query definition:"));
      write(DatF->RecordSource());
      write(QStringLiteral("Records N°: ") + QString::number(rs->RecordCount()));
      write(QString());
    }
    stepTo(QStringLiteral("Main node check ..."));
    const QString field = groupField();
    rs->MoveFirst();
    if (blankValue(rs->field(field).Value())) {
      ui::Dialogs::msgBox(core::DizionMsg(275) + kCrLf + kCrLf + QLatin1Char('[') +
                              rs->field(QStringLiteral("NOMINATIVO")).Value().toString().trimmed() +
                              QStringLiteral(" (") + field + QStringLiteral(")]"),
                          ui::vbExclamation);
      return;
    }
    stepTo(QStringLiteral("Main, Secondary nodes loop ..."));
    Label3->setText(step);
    // Starting from the first row's value keeps the first pass from counting a change. With
    // postcodes 20100, 20100, 20121 the first node is number 1, and the third row raises the count
    // to 2.
    QString current = treeGroupValue(rs->field(field).Value());
    mainNodes = 1;
    while (!rs->eof()) {
      const QString value = treeGroupValue(rs->field(field).Value());
      if (value != current) {
        current = value;
        ++mainNodes;
      }
      if (mainNodes > kTreeMainNodes) {
        boundReached(mainNodes, contacts);
        break;
      }
      const QString key = mainKey(mainNodes);
      QString text = current;
      if (field == QLatin1String("CAP"))
        text += QStringLiteral(" (") +
                rs->field(QStringLiteral("LOCALITA")).Value().toString().trimmed() +
                QLatin1Char(')');
      QTreeWidgetItem* main = addNode(nullptr, key, text, 1, 2, QStringLiteral("Y"));
      write(QStringLiteral("Primary node: ") + text + QStringLiteral(" (") + key +
            QLatin1Char(')'));
      // The contacts of the group; a row without town or postcode is no contact node.
      while (!rs->eof()) {
        // Tested before the group comparison, so an incomplete row is skipped and does not end the
        // group.
        const bool missing = blankValue(rs->field(QStringLiteral("LOCALITA")).Value()) ||
                             blankValue(rs->field(QStringLiteral("CAP")).Value());
        if (!missing) {
          // Leaves the cursor on the first row of the next group. The outer loop then takes that
          // value as current, so the next pass consumes at least this row.
          if (treeGroupValue(rs->field(field).Value()) != current) break;
          const QString contactKey =
              key + rs->field(QStringLiteral("CODICE")).Value().toString().trimmed();
          // Drops only repeats that follow one another within a group, such as a contact copied
          // twice into a plan table.
          if (contactKey != lastContactKey_) {
            const QString name =
                rs->field(QStringLiteral("NOMINATIVO")).Value().toString().trimmed();
            addNode(main, contactKey, name, 1, 2);
            lastContactKey_ = contactKey;
            ++contacts;
            write(QStringLiteral("^2..... node: ") + contactKey + QLatin1Char(' ') + name);
          }
        }
        rs->MoveNext();
      }
    }
    if (TreeView1->topLevelItemCount() > 0) {
      stepTo(QStringLiteral("Expand node ..."));
      showFirstNode(true, false);
      stepTo(QStringLiteral("Display 1^ company data ..."));
      shown->MoveFirst();
      showName();
      GrigliaDati(0, 0);
    }
  };
  try {
    build();
  } catch (const std::exception& e) {
    // Nodes added before the error stay in the tree, and the message gives the step reached and
    // the counts so far.
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. ElabTree() - ") + step + kCrLf + kCrLf +
                            QLatin1Char('[') + counts(mainNodes, contacts) + QLatin1Char(']'));
  }
  TToolbar_Second(TreeView1->topLevelItemCount() > 0);
  Label3->setText(counts(mainNodes, contacts));
  if (logOpen && core::FileIsOpen(1)) core::LogFile_Close(-1, 1);
}

void frmCCPlanning::TreeView1_NodeClick(QTreeWidgetItem* node) {
  if (!node) return;
  ui::Hourglass wait;
  // The second toolbar goes off first and comes back on below only once a contact has been found
  // and shown.
  TToolbar_Second(false);
  core::runProcedure(QStringLiteral("Sect. TreeView1_NodeClick()"), [&] {
    if (node->data(0, Qt::UserRole + 1).toString() == QLatin1String("Y")) {
      ElabNom();
      return;
    }
    tool(QStringLiteral("Ricerca"))->setChecked(true);
    // The node's text is the search value, so a contact node must show the plain NOMINATIVO with
    // nothing added.
    reopenContacts(QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + currentList() +
                   QStringLiteral(" WHERE NOMINATIVO = ") + db::sql::quoteText(node->text(0)));
    if (!hasContact()) return;
    showName();
    TToolbar_Second(true);
    ElabVincoli();
    GrigliaDati(0, 0);
  });
}

}  // namespace crm
