#pragma once
// The error boxes of the commercial area's lists: a grid hides its data error 7007, a data
// control ignores error 383, every other error shows "[Error] " + number + " - " + its text.

#include <QList>

class QObject;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
}

namespace crm {

void connectDataErrors(QObject* owner, platform::ui::DataGrid* grid,
                       const QList<platform::db::DataControl*>& data);

}  // namespace crm
