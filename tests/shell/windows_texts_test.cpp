// Every window the main window opens today, on a new installation, with the user logged in
// with the Italian and with the English dictionary language: no caption, tooltip, list item,
// column heading, tool or box shown while the window opens reads the dictionary's "not found"
// text.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "platform/db/connection.h"
#include "platform/ui/shown.h"
#include "platform/ui/toolbands.h"
#include "tests/support/main_window.h"
#include "tests/support/stand_in.h"
#include "tests/support/waits.h"

namespace {

namespace ui = platform::ui;
using platform::db::Backend;

struct WalkParam {
  Backend backend;
  const char* dictionary;  // the logged user's dictionary language
};

std::string walkName(const ::testing::TestParamInfo<WalkParam>& info) {
  return std::string(info.param.backend == Backend::PostgreSQL ? "Pg" : "Sqlite") + "_" +
         info.param.dictionary;
}

bool notFound(const QString& text) { return text.contains(QLatin1String("not found - Ref.")); }
// The product marker of the designed captions, which is never shown.
bool marked(const QString& text) { return text.contains(QLatin1String("@/")); }

// The texts a window shows on its widgets: its title, its controls' captions, tooltips, list
// items, tab titles and column headings, and the items of its menus and tool bars.
QStringList shownTextsOf(QWidget* window) {
  QStringList out;
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    const QString where = w->objectName();
    const auto add = [&](const QString& text) {
      if (!text.isEmpty()) out << where + QStringLiteral(": ") + text;
    };
    if (w->isWindow()) add(w->windowTitle());
    add(w->toolTip());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(e->text());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
      QAbstractItemModel* m = v->model();
      for (int c = 0; c < m->columnCount(); ++c)
        add(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
      if (qobject_cast<QListWidget*>(w))
        for (int r = 0; r < m->rowCount(); ++r) add(m->index(r, 0).data().toString());
    }
    for (const QAction* a : w->actions()) {
      add(a->text());
      add(a->toolTip());
    }
  }
  return out;
}

// The texts of a window and the tools of its command bars as they hold them.
QStringList textsOf(QWidget* window) {
  QStringList out = shownTextsOf(window);
  for (ui::ToolBands* bar : window->findChildren<ui::ToolBands*>()) {
    QList<ui::Band*> bands = bar->bands();
    for (qsizetype i = 0; i < bands.size(); ++i) {
      bands << bands[i]->childBands();
      out << bar->objectName() + QStringLiteral(" band: ") + bands[i]->caption();
      for (ui::Tool* t : bands[i]->tools()) {
        const QString where = bar->objectName() + u' ' + t->name() + QStringLiteral(": ");
        out << where + t->caption() << where + t->toolTip();
        for (const QString& item : t->items()) out << where + item;
      }
    }
  }
  return out;
}

class WindowsTextsTest : public ::testing::TestWithParam<WalkParam> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam().backend);
    // The manual, the web page and the e-mail tools hand their files and addresses to the
    // desktop's programs: stand-ins record them, and no program of the machine is started.
    ASSERT_TRUE(standIns.isValid());
    for (const char* desktop : {"xdg-open", "xdg-email"})
      standIns.add(QString::fromLatin1(desktop));
    program.start(GetParam().backend, [this] {
      // The user's dictionary language, as the users window stores it.
      auto ditte = program.inst->open(core::session().PathAltro + "DITTE.mdf");
      ditte->Execute("UPDATE tbUtenti SET DIZIONARIO = ?",
                     {QString::fromLatin1(GetParam().dictionary)});
    });
    main = program.main;
  }
  void TearDown() override { program.stop(); }

  static QStringList shownBoxes() {
    QStringList out;
    for (const ui::ShownBox& b : ui::Dialogs::shown())
      out << b.title + QStringLiteral(": ") + b.text;
    return out;
  }

  // The windows open now: the top-level ones and the main window's children.
  QList<QWidget*> openWindows() const {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != main) out << w;
    for (QMdiArea* area : main->findChildren<QMdiArea*>())
      for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->widget()) out << sub->widget();
    return out;
  }

  // Clicks `tool` as the user does; notes the texts (`texts`) of every window it opens (a modal
  // one while it is up, then closed as the user closes it) and of every box it shows that are
  // `bad`, and closes what stayed open.
  void open(ui::Tool* tool, QStringList& problems) {
    const QString name = tool->band()->path() + u'/' + tool->name();
    QSet<QWidget*> before;
    for (QWidget* w : openWindows()) before.insert(w);
    ui::Dialogs::clearShown();
    const auto note = [&](QWidget* w) {
      for (const QString& text : texts(w))
        if (bad(text)) problems << name + QStringLiteral(" > ") + w->objectName() + u' ' + text;
    };
    QTimer modal;
    modal.setInterval(20);
    QObject::connect(&modal, &QTimer::timeout, [&] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m) return;
      note(m);
      if (auto* d = qobject_cast<QDialog*>(m))
        d->reject();
      else
        m->close();
    });
    modal.start();
    tool->click();
    testsupport::settle();
    modal.stop();
    for (QWidget* w : openWindows()) {
      if (before.contains(w)) continue;
      note(w);
      auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
      (frame ? static_cast<QWidget*>(frame) : w)->close();
      testsupport::settle();
    }
    // A window text that names a control the window lacks shows the texts' error box.
    for (const QString& box : shownBoxes())
      if (bad(box) || box.contains(QLatin1String("DizionForm")))
        problems << name + QStringLiteral(" > box ") + box;
  }

  // Every tool of the main window that opens something today, clicked in turn, with the
  // problems found; the exit and the change of company end the session rather than open a
  // window.
  QStringList walk() {
    QStringList problems;
    for (const QString& text : texts(main))
      if (bad(text)) problems << QStringLiteral("main window > ") + text;
    for (const QString& box : shownBoxes())
      if (bad(box)) problems << QStringLiteral("start-up > box ") + box;
    const QSet<QString> leaves = {"Uscita", "Cambio Azienda"};
    int opened = 0;
    QList<ui::Band*> bands = main->ActiveBarPrc->bands();
    for (qsizetype i = 0; i < bands.size(); ++i) {
      bands << bands[i]->childBands();
      for (ui::Tool* t : bands[i]->tools()) {
        if (!t->enabled() || !t->visible() || !t->subBand().isEmpty() || leaves.contains(t->name()))
          continue;
        open(t, problems);
        ++opened;
      }
    }
    EXPECT_GT(opened, 10);
    return problems;
  }

  std::function<QStringList(QWidget*)> texts = textsOf;
  std::function<bool(const QString&)> bad = notFound;

  testsupport::StandIns standIns{testsupport::StandIns::OnPath::Only};
  testsupport::LoggedInMain program;
  shell::PrincCC* main = nullptr;
};

TEST_P(WindowsTextsTest, NoWindowTheMainWindowOpensReadsNotFound) {
  const QStringList problems = walk();
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// The captions that carry the product's name ("@/ZUMEL QZ", "@/Contratti ", "Info su @/Zumel
// ...") are shown without the marker, wherever it stands in them: on the main window, on every
// window its tools open and in every box.
TEST_P(WindowsTextsTest, NoWindowTheMainWindowOpensShowsTheProductMarker) {
  texts = shownTextsOf;
  bad = marked;
  const QStringList problems = walk();
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
  // The designed captions are still what the code compares.
  EXPECT_TRUE(ui::Caption(main).startsWith("@/ZUMEL QZ ver. ")) << ui::Caption(main).toStdString();
  EXPECT_TRUE(main->windowTitle().startsWith("ZUMEL QZ ver. "))
      << main->windowTitle().toStdString();
  EXPECT_EQ(main->ActiveBarPrc->tool("zPrincipale", "Contratti")->caption().left(2), "@/");
}

// The resource card, which the register opens over its current resource: "Risorse" of band
// "Agenzia", then "Apre ...".
TEST_P(WindowsTextsTest, TheResourceCardOpensFromTheRegisterWithoutNotFoundTexts) {
  auto contratti = program.inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  contratti->Execute("INSERT INTO tbAgPers (CODICE, COGNOME) VALUES ('1', 'ROSSI')");
  main->ActiveBarPrc->tool("Agenzia", "GestPers")->click();
  testsupport::settle();
  QWidget* list = core::formAperti().find(QStringLiteral("Cinquemil"));
  ASSERT_NE(list, nullptr);
  auto* bar = list->findChild<ui::ToolBands*>(QStringLiteral("ActiveBar21"));
  ASSERT_NE(bar, nullptr);
  QStringList problems;
  bool cardShown = false;
  QTimer seen;
  seen.setInterval(10);
  QObject::connect(&seen, &QTimer::timeout, [&] {
    QWidget* m = QApplication::activeModalWidget();
    if (m && m->objectName() == QLatin1String("frmPerson1")) cardShown = true;
  });
  seen.start();
  open(bar->tool(QStringLiteral("Principale"), QStringLiteral("Apri")), problems);
  seen.stop();
  EXPECT_TRUE(cardShown);
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
  auto* frame = qobject_cast<QMdiSubWindow*>(list->parentWidget());
  (frame ? static_cast<QWidget*>(frame) : list)->close();
  testsupport::settle();
}

INSTANTIATE_TEST_SUITE_P(Walk, WindowsTextsTest,
                         ::testing::Values(WalkParam{Backend::SQLite, "Default"},
                                           WalkParam{Backend::SQLite, "English"},
                                           WalkParam{Backend::PostgreSQL, "English"}),
                         walkName);

}  // namespace
