// The tab control of the record windows: designed name, tab states, tag, and the mouse-down
// signal that comes before the tab bar acts on the press.
#include "platform/ui/sstab.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include "platform/ui/controls.h"

using platform::ui::SSTab;

namespace {

class SSTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* t : {"Elenco", "Generale", "Note"}) tab.addTab(new QLabel(t), t);
    tab.resize(400, 200);
  }
  void clickTab(int index) {
    QTabBar* bar = tab.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  SSTab tab;
};

TEST_F(SSTabTest, CarriesTheDesignedNameStatesAndTag) {
  EXPECT_EQ(tab.objectName(), "SSTab1");
  EXPECT_EQ(SSTab(nullptr, "SSTab2").objectName(), "SSTab2");
  EXPECT_EQ(tab.Tabs(), 3);
  EXPECT_EQ(tab.Tab(), 0);
  tab.setTab(2);
  EXPECT_EQ(tab.Tab(), 2);
  EXPECT_EQ(tab.TabCaption(1), "Generale");
  tab.setTabCaption(1, "General");
  EXPECT_EQ(tab.TabCaption(1), "General");
  tab.setTabEnabled(0, false);
  EXPECT_FALSE(tab.TabEnabled(0));
  EXPECT_TRUE(tab.TabEnabled(1));
  tab.setTabVisible(2, false);
  EXPECT_FALSE(tab.TabVisible(2));
  EXPECT_TRUE(tab.TabVisible(0));
  tab.setTag("Text1");
  EXPECT_EQ(tab.Tag(), "Text1");
  EXPECT_EQ(platform::ui::Tag(&tab), "Text1");
}

TEST_F(SSTabTest, MouseDownComesFirstSoAHandlerCanStillLockTheTab) {
  tab.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
  tab.setTab(1);
  QSignalSpy downs(&tab, &SSTab::tabMouseDown);
  bool lock = true;
  std::vector<int> tabAtDown;
  QObject::connect(&tab, &SSTab::tabMouseDown, &tab, [&](int index, Qt::MouseButton) {
    tabAtDown.push_back(tab.Tab());
    if (lock && index == 0) tab.setTabEnabled(0, false);
  });
  clickTab(0);
  ASSERT_EQ(downs.count(), 1);
  EXPECT_EQ(downs.at(0).at(0).toInt(), 0);
  EXPECT_EQ(downs.at(0).at(1).value<Qt::MouseButton>(), Qt::LeftButton);
  EXPECT_EQ(tab.Tab(), 1);  // the locked list tab ignored the click
  tab.setTabEnabled(0, true);
  lock = false;
  clickTab(0);
  EXPECT_EQ(tab.Tab(), 0);
  clickTab(2);
  EXPECT_EQ(tab.Tab(), 2);
  EXPECT_EQ(downs.count(), 3);
  // Each time the handler still saw the tab shown before the click.
  EXPECT_EQ(tabAtDown, (std::vector<int>{1, 1, 0}));
}

}  // namespace
