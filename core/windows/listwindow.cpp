/*
 * Finds the ListWindow base of a window by run-time cast, answering nullptr or throwing error 438
 * for none.
 */
#include "core/windows/listwindow.h"

#include <QWidget>

#include "core/windows/lookups.h"

namespace core {

ListWindow* listWindow(QWidget* window) { return dynamic_cast<ListWindow*>(window); }

ListWindow& asListWindow(QWidget* window, const QString& member) {
  ListWindow* list = listWindow(window);
  if (!list) noMember(member);
  return *list;
}

}  // namespace core
