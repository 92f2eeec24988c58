#pragma once
// What the accounting, bank and commercial-conditions dialogs share besides the protocol of
// the header dialogs: the sets of type codes their rules name, the labelled rows of their
// forms.

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

#include "docdialogs/dialogdriver.h"
#include "platform/db/fwd.h"

class QGridLayout;
class QLabel;
class QWidget;

namespace platform::db {
class DataControl;
}

namespace docdialogs {

// True when `type` is one of `codes`.
inline bool isOneOf(int type, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == type) return true;
  return false;
}

// The call of a driver by a caller window (or, without one, by `owner`).
DriverCall driverCall(DialogCaller* caller, int type, const platform::db::RecordsetPtr& header,
                      int rowCount, bool enabled, QWidget* owner = nullptr);
// The enable sweep's exceptions: the labels and `names`.
std::function<bool(const QString&, const DriverCall&)> sweepExcept(const QStringList& names);

// Puts a label with `caption` (named `labelName`, none when empty) and `field` into row `row`
// of `grid` at column pair `column`; gives back the label.
QLabel* addField(QGridLayout* grid, int row, int column, const QString& labelName,
                 const QString& caption, QWidget* field);

}  // namespace docdialogs
