#pragma once
// The tab control of the record windows (designed name "SSTab1"): a QTabWidget with the
// designed properties. Record windows keep their list on tab 0 and lock it while a record
// has unsaved changes; the tag holds the name of the field with the pending change.
//
// tabMouseDown is emitted when a mouse button goes down on a tab, before the tab bar acts
// on it, so that a handler can still disable the tab the user is about to choose (a
// disabled tab ignores the click).

#include <QString>
#include <QTabWidget>

namespace platform::ui {

class SSTab : public QTabWidget {
  Q_OBJECT
 public:
  explicit SSTab(QWidget* parent = nullptr, const QString& name = QStringLiteral("SSTab1"));

  // The current tab (from 0); -1 without tabs.
  int Tab() const { return currentIndex(); }
  void setTab(int index) { setCurrentIndex(index); }
  int Tabs() const { return count(); }

  // Set with QTabWidget's setTabEnabled / setTabVisible.
  bool TabEnabled(int index) const { return isTabEnabled(index); }
  bool TabVisible(int index) const { return isTabVisible(index); }
  QString TabCaption(int index) const { return tabText(index); }
  void setTabCaption(int index, const QString& caption) { setTabText(index, caption); }

  // The free tag text (property "Tag", see controls.h).
  QString Tag() const;
  void setTag(const QString& tag);

 Q_SIGNALS:
  // A mouse button went down on tab `index` (-1 outside every tab), before the tab bar
  // handles the press.
  void tabMouseDown(int index, Qt::MouseButton button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace platform::ui
