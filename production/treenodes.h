#pragma once
// The nodes that production engineering puts into the planning detail window's tree: each
// node shows picture 2 of the window's pictures and, while it is selected, picture 1; a node
// keeps its key (empty for a keyless node) so that the fillers find their parents again.

#include <qnamespace.h>

#include <QString>

class QTreeWidgetItem;

namespace orders {
class frmDetPnf;
}

namespace production {

// The key role of a node's column 0.
constexpr int kNodeKeyRole = Qt::UserRole;

// Gives the window its two pictures when it has none yet.
void prepareNodePictures(orders::frmDetPnf& window);
// Adds a node under `parent` (none: a root) with `key` and `text`.
QTreeWidgetItem* addNode(orders::frmDetPnf& window, QTreeWidgetItem* parent, const QString& key,
                         const QString& text);

// A text right-aligned in `width` characters (never cut).
QString rightIn(const QString& text, int width);

}  // namespace production
