// The registry of open windows: its designed keys, the collection calls, lookups by name and
// class, entries of destroyed windows, ScaricaForm and InsiemeFF.

#include "core/windows/formaperti.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QWidget>
#include <memory>

#include "core/text/errbox.h"
#include "platform/ui/dialogs.h"

namespace parties {
// A designed window class in its subsystem's namespace, without an objectName of its own.
class frmClienti : public QWidget {
  Q_OBJECT
};
}  // namespace parties

namespace {

using core::FormAperti;
using core::formAperti;
using core::RuntimeError;

// ---- Keys ---------------------------------------------------------------------------------

TEST(FormKeys, EveryKeyAndCodeIsUniqueAndRoundTrips) {
  // Keys go in lower-cased, so two keys that differ only in case count as a duplicate, just as the
  // registry treats them.
  QSet<QString> keys;
  QSet<int> codes;
  for (const core::FormKey& k : core::formKeys()) {
    const QString key = QString::fromLatin1(k.key);
    EXPECT_FALSE(keys.contains(key.toLower())) << "key twice: " << k.key;
    keys.insert(key.toLower());
    EXPECT_EQ(core::keyToCode(key), k.code) << k.key;
    // A negative code means the key has no window code, and several keys may share it. Uniqueness
    // and the way back from code to key are therefore checked from 0 upwards only.
    if (k.code < 0) continue;
    EXPECT_FALSE(codes.contains(k.code)) << "code twice: " << k.code;
    codes.insert(k.code);
    EXPECT_EQ(core::codeToKey(k.code), key) << k.code;
  }
}

struct CodeCase {
  // The code is text because leading zeros count: "0", "00" and "01" give three different results.
  const char* code;
  const char* key;  // "" = no key
};

class CodeToKey : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeToKey, GivesTheDesignedKey) {
  const CodeCase& c = GetParam();
  EXPECT_EQ(core::codeToKey(QString::fromLatin1(c.code)), QString::fromLatin1(c.key)) << c.code;
}

// Two codes may lead to one key, as "4000" and "40000" do. "-1" gives no key, although keyToCode
// returns -1 for a key without a code, so that result can't be turned back into a key.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodeToKey,
    ::testing::Values(CodeCase{"0", "Zero"}, CodeCase{"00", "ZeroZero"}, CodeCase{"1", "Uno"},
                      CodeCase{"01", ""},  // a caller code of its own, not the code 1
                      CodeCase{"54", "Cinquantqua"}, CodeCase{"405", "Quattroccin"},
                      CodeCase{"602", "Seicentodue"}, CodeCase{"609", "Seicentonov"},
                      CodeCase{"611", "Seicentound"}, CodeCase{"3004", "Tremilaquatt"},
                      CodeCase{"4000", "Quattromila"}, CodeCase{"40000", "Quattromila"},
                      CodeCase{"401", "Quattrocento"}, CodeCase{"4001", "Quattromilu"},
                      CodeCase{"3", ""}, CodeCase{"", ""}, CodeCase{"-1", ""},
                      CodeCase{"abc", ""}));

TEST(FormKeys, KeysFindTheirCodeWithoutRegardToCase) {
  EXPECT_EQ(core::keyToCode("cinque"), 5);
  EXPECT_EQ(core::keyToCode("TRENTASEI"), 36);
  EXPECT_EQ(core::keyToCode("ZeroZero"), -1);
  EXPECT_EQ(core::keyToCode("Nessuno"), -1);
  // 40000 gives "Quattromila", and that key gives 4000: going from code to key and back doesn't
  // restore an alias.
  EXPECT_EQ(core::keyToCode(core::codeToKey(40000)), 4000);  // the alias gives the window's code
}

// ---- The collection -----------------------------------------------------------------------

int errorNumber(const std::function<void()>& fn) {
  // Only RuntimeError is turned into a number; another exception type passes through and fails the
  // test.
  try {
    fn();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  // 0 stands for "nothing was thrown", so an expected error number must differ from 0.
  return 0;
}

TEST(FormApertiRegistry, KeepsOrderAndFindsKeysWithoutRegardToCase) {
  // Declared before the widgets, the registry is destroyed after them and is still there when they
  // go.
  FormAperti fa;
  QWidget main, articles, picker;
  main.setObjectName("PrincCC");
  articles.setObjectName("frmPrdArt");
  picker.setObjectName("frmSeekA");
  fa.Add(&main, "Zero");
  fa.Add(&articles, "Uno");
  fa.Add(&picker, "Cento");
  EXPECT_EQ(fa.Count(), 3);
  EXPECT_EQ(fa.keys(), QStringList({"Zero", "Uno", "Cento"}));
  EXPECT_EQ(fa.Item("zero"), &main);
  EXPECT_EQ(fa.find("CENTO"), &picker);
  // Positions count from 0 in the order of adding, so 1 is the second window.
  EXPECT_EQ(fa.at(1), &articles);
  EXPECT_EQ(fa.keyOf(&picker), "Cento");
  // The name searched here is the widget's objectName, not its key "Uno"; case is ignored for
  // both.
  EXPECT_EQ(fa.findByName("FRMPRDART"), &articles);

  fa.Remove("uno");
  EXPECT_EQ(fa.keys(), QStringList({"Zero", "Cento"}));
  EXPECT_EQ(fa.find("Uno"), nullptr);
}

TEST(FormApertiRegistry, FailsAsTheCollectionDoes) {
  FormAperti fa;
  QWidget a, b;
  fa.Add(&a, "Cento");
  // The refused Add must leave the first entry alone, which the Item call after it confirms.
  EXPECT_EQ(errorNumber([&] { fa.Add(&b, "cento"); }), 457) << "a key already taken";
  EXPECT_EQ(fa.Item("Cento"), &a);
  // Item throws for an unknown key, whereas find returns a null pointer.
  EXPECT_EQ(errorNumber([&] { fa.Item("Duecento"); }), 5);
  EXPECT_EQ(errorNumber([&] { fa.Remove("Duecento"); }), 5);
  EXPECT_EQ(errorNumber([&] { fa.Add(nullptr, "Uno"); }), 91);
  EXPECT_FALSE(fa.discard("Duecento"));
  // discard answers with false instead of throwing. Given a window as well, it removes the key
  // only if that window holds it, so a window can't take out an entry that now belongs to another.
  EXPECT_FALSE(fa.discard("Cento", &b)) << "another window's key stays";
  EXPECT_TRUE(fa.discard("Cento", &a));
  EXPECT_EQ(fa.Count(), 0);
  // Entries without a key: any number of them, reached by position.
  fa.Add(&a, "");
  fa.Add(&b, "");
  EXPECT_EQ(fa.Count(), 2);
  // An empty key is no key to search for: find gives null even with two such entries present.
  EXPECT_EQ(fa.find(""), nullptr);
  EXPECT_EQ(fa.at(1), &b);
}

TEST(FormApertiRegistry, FindsWindowsByClassAndNamesUnnamedOnesAfterTheirClass) {
  FormAperti fa;
  parties::frmClienti customers;
  QLabel label;
  label.setObjectName("Label1");
  fa.Add(&label, "Duecento");
  fa.Add(&customers, "Cinquanta");
  // Q_OBJECT makes the class name "parties::frmClienti"; the search accepts it with or without the
  // namespace.
  EXPECT_EQ(fa.findByClass("frmClienti"), &customers);
  EXPECT_EQ(fa.findByClass("parties::frmClienti"), &customers);
  EXPECT_EQ(fa.findByClass("QLabel"), &label);
  EXPECT_EQ(fa.findByClass("QPushButton"), nullptr);
  // Without an objectName the window goes by its class name, less the namespace, and findByName
  // finds it under that name.
  EXPECT_EQ(FormAperti::windowName(&customers), "frmClienti");
  EXPECT_EQ(fa.findByName("frmClienti"), &customers);
}

TEST(FormApertiRegistry, ADestroyedWindowLeavesEveryKeyItHad) {
  QStringList removed;  // outlives the registry and its windows
  FormAperti fa;
  QWidget main;
  // On the heap, so that the test can destroy it while the registry is still in use.
  auto* dialog = new QWidget;
  fa.Add(&main, "Zero");
  fa.Add(dialog, "Duecento");
  fa.Add(dialog, "Cinquecento");
  QObject::connect(&fa, &FormAperti::removed, [&](const QString& key) { removed << key; });
  // The one window had two keys, so the signal comes twice, in the order the keys were added.
  delete dialog;
  EXPECT_EQ(fa.keys(), QStringList({"Zero"}));
  EXPECT_EQ(removed, QStringList({"Duecento", "Cinquecento"}));
  // The key is free again.
  QWidget next;
  // Add would throw 457 here if the destroyed window's entry had stayed behind.
  fa.Add(&next, "Duecento");
  EXPECT_EQ(fa.Item("Duecento"), &next);
}

// ---- ScaricaForm, InsiemeFF ---------------------------------------------------------------

struct ScaricaCase {
  const char* title;
  QStringList names;  // windows registered in this order (keys K0, K1 ...)
  const char* unload;
  QStringList keysLeft;
};

class ScaricaFormTest : public ::testing::TestWithParam<ScaricaCase> {
 protected:
  // formAperti() is one registry shared by the tests, so it is emptied before and after each case.
  void SetUp() override {
    formAperti().clear();
    platform::ui::Dialogs::startScript();
  }
  void TearDown() override {
    formAperti().clear();
    platform::ui::Dialogs::stopScript();
  }
};

TEST_P(ScaricaFormTest, RemovesTheFirstWindowOfThatNameOnly) {
  const ScaricaCase& c = GetParam();
  // The vector owns the windows and the registry gets plain pointers. ScaricaForm must not delete
  // a window, or the vector would delete it a second time.
  std::vector<std::unique_ptr<QWidget>> windows;
  for (int i = 0; i < c.names.size(); ++i) {
    windows.push_back(std::make_unique<QWidget>());
    windows.back()->setObjectName(c.names[i]);
    // The key holds the position, so keysLeft tells which of two windows with the same name went:
    // unloading "frmSqlC" from K0, K1, K2 takes K1 and leaves K0 and K2.
    formAperti().Add(windows.back().get(), QStringLiteral("K%1").arg(i));
  }
  core::ScaricaForm(QString::fromLatin1(c.unload));
  EXPECT_EQ(formAperti().keys(), c.keysLeft) << c.title;
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaricaFormTest,
    ::testing::Values(
        ScaricaCase{
            "two windows of one name", {"PrincCC", "frmSqlC", "frmSqlC"}, "frmSqlC", {"K0", "K2"}},
        ScaricaCase{"name in another case", {"PrincCC", "frmSeekA"}, "FRMSEEKA", {"K0"}},
        ScaricaCase{"no window of that name", {"PrincCC", "frmSqlC"}, "frmSqlM", {"K0", "K1"}},
        ScaricaCase{"empty registry", {}, "frmSqlC", {}}));

TEST(InsiemeFF, TellsWhetherAWindowOfThatNameIsRegistered) {
  // This test has no fixture, so it empties the shared registry itself.
  formAperti().clear();
  QWidget main;
  main.setObjectName("PrincCC");
  formAperti().Add(&main, "Zero");
  // The answer is a number: -1 for registered, 0 for not.
  EXPECT_EQ(core::InsiemeFF("PrincCC"), -1);
  EXPECT_EQ(core::InsiemeFF("princcc"), -1);
  EXPECT_EQ(core::InsiemeFF("frmTasks"), 0);
  // The widget still exists here; what counts is its entry in the registry.
  formAperti().clear();
  EXPECT_EQ(core::InsiemeFF("PrincCC"), 0);
}

}  // namespace

#include "formaperti_test.moc"
