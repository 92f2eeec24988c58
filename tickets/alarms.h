#pragma once
// The alarm count of the monitor panel's refresh cycle: the company's alarm settings
// (tbAllarm, tbAllarm1 of XIMPOSTAZ) checked against fiscal and personal deadlines, open
// customer and supplier orders, payment instalments, the last backup and the user's own
// alarm dates, within a window of days ahead of or behind today.

#include <QDate>
#include <QStringList>

namespace tickets {

// Mode 2 (the only one): fills the eight slots of `texts` (fiscal deadlines, personal
// deadlines, customer orders, supplier orders, sales instalments, purchase instalments,
// backup, a personal alarm) with their form texts and sets `count` to 1 or more when an
// alarm was found. `today` is the system date.
void AllarmCnt(int mode, int& count, QStringList& texts, const QDate& today = QDate::currentDate());

// True when the yearly deadline of `day` and `month` falls between `from` and `to` (both
// included) in one of the years the window touches; 29 February counts as 28 February in a
// year without it.
bool deadlineInWindow(int day, int month, const QDate& from, const QDate& to);

}  // namespace tickets
