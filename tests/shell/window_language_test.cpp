// Every window and dialog of the program, opened on a new installation once for a user who
// works in Italian and once for one who works in English: no text it shows is the same in
// both languages (one of the two is then in the wrong language), but for the words that are
// the same in both, codes and names; and no text shows the product's marker "@/".
//
// With ZUMEL_WINDOW_TEXTS set to a file name, the test also writes there every text each
// window shows, with the window text row (tbForm) that would give it in English, for the
// person who writes the dictionary's rows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <functional>

#include "core/session/session.h"
#include "core/windows/forms.h"
#include "pickers/frmSqlA.h"
#include "pickers/frmSqlABC.h"
#include "pickers/frmSqlC.h"
#include "pickers/frmSqlM.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/support/main_window.h"
#include "tests/support/shown_texts.h"
#include "tests/support/waits.h"

namespace window_language {

using platform::db::Backend;
namespace ui = platform::ui;
using testsupport::ShownText;

// Registered windows that open only over their caller's record, which a window opened by
// itself lacks.
const QStringList kNeedCaller = {
    // The article's price lists: only from the article card, on its current article.
    QStringLiteral("frmPrdArtL"),
};

// Controls whose captions the window's caller gives (in the caller's language): the window
// opened by itself shows its designed placeholder.
const QSet<QString> kCallerCaptions = {
    // The fulfilment dialog's options name the documents its caller fulfils into.
    QStringLiteral("frmEvas/Opt1"),
};

// Texts that are the same in Italian and in English: words both languages use, names of
// things and programs, codes and units.
const QSet<QString> kSameInBoth = {
    QStringLiteral("OK"),
    QStringLiteral("CNC"),
    QStringLiteral("Ok"),
    QStringLiteral("BI"),
    QStringLiteral("END"),
    QStringLiteral("Business Intelligence"),
    QStringLiteral("E-Mail"),
    QStringLiteral("Email"),
    QStringLiteral("Fax"),
    QStringLiteral("Web"),
    QStringLiteral("Internet"),
    QStringLiteral("Html"),
    QStringLiteral("Word"),
    QStringLiteral("Excel"),
    QStringLiteral("Pdf"),
    QStringLiteral("PDF"),
    QStringLiteral("Ticket"),
    QStringLiteral("Tickets"),
    QStringLiteral("Planning"),
    QStringLiteral("ALL"),
    QStringLiteral("Back-Order"),
    QStringLiteral("CRM"),
    QStringLiteral("Password"),
    QStringLiteral("Login"),
    QStringLiteral("Server"),
    QStringLiteral("Partner"),
    QStringLiteral("Budget"),
    QStringLiteral("Report"),
    QStringLiteral("Standard"),
    QStringLiteral("Zoom"),
    QStringLiteral("Link"),
    QStringLiteral("Reset"),
    QStringLiteral("Test"),
    QStringLiteral("Logo"),
    QStringLiteral("File"),
    QStringLiteral("Manager"),
    QStringLiteral("Leasing"),
    QStringLiteral("Iban"),
    QStringLiteral("IBAN"),
    QStringLiteral("BIC"),
    QStringLiteral("Swift"),
    QStringLiteral("SQL"),
    QStringLiteral("Query"),
    QStringLiteral("Zumel"),
    QStringLiteral("ZUMEL QZ"),
    // The agency's windows name these in English in both languages.
    QStringLiteral("Order by"),
    QStringLiteral("WorkCond"),
    QStringLiteral("Part-time (%)"),
    QStringLiteral("Default"),
    QStringLiteral("English"),
    QStringLiteral("Spanish"),
    QStringLiteral("Arabic"),
    QStringLiteral("Euro"),
    QStringLiteral("EURO"),
    QStringLiteral("Kg"),
    QStringLiteral("kg"),
    QStringLiteral("Km"),
    QStringLiteral("Nr."),
    QStringLiteral("Prov."),
    // The agency's work sheet and the data exchange keep their names in Italian too.
    QStringLiteral("Work"),
    QStringLiteral("Work ..."),
    QStringLiteral("Import/Export"),
    QStringLiteral("Zumel  ...  Microsoft Excel"),
    // The order window's import and export tools of other domains keep their designed names.
    QStringLiteral("ImpExpDoc"),
    QStringLiteral("ImpExpDoc1"),
    QStringLiteral("Rev."),
    QStringLiteral("PEC"),  // the certified e-mail keeps its name
    QStringLiteral("Record 0 / 0"),
    QStringLiteral("No"),
    QStringLiteral("Fine"),
    QStringLiteral("    Record  0 / 0"),
    QStringLiteral(" To Do List "),
    QStringLiteral("(...\\VadizA\\Condivisa\\Temp\\LogFile_Process.txt)"),
    QStringLiteral("(NOT)"),
    QStringLiteral("(NOT) ..."),
    QStringLiteral("(Not)"),
    QStringLiteral("(RIFOCF)"),
    QStringLiteral("(RMA)"),
    QStringLiteral("(SQZ)"),
    QStringLiteral("(sec.)"),
    QStringLiteral("@/Zumel  ...  Microsoft Excel"),
    QStringLiteral("@/Zumel QZ"),
    QStringLiteral("ABI"),
    QStringLiteral("Add-On"),
    QStringLiteral("Auto"),
    QStringLiteral("Auto Art."),
    QStringLiteral("Banner ..."),
    QStringLiteral("Bis"),
    QStringLiteral("C/NC"),
    QStringLiteral("CAB"),
    QStringLiteral("CNT0"),
    QStringLiteral("Calc."),
    QStringLiteral("Cat."),
    QStringLiteral("Categ."),
    QStringLiteral("Config."),
    QStringLiteral("CrystalReport.DataFiles()"),
    QStringLiteral("CrystalReport.Formulas()"),
    QStringLiteral("D = CrystalReportt.DataFiles()   F = CrystalReportt.Formulas()"),
    QStringLiteral("DB"),
    QStringLiteral("DB.EXECUTE"),
    QStringLiteral("DEL"),
    QStringLiteral("DELETE"),
    QStringLiteral("Dashboard"),
    QStringLiteral("Database, formula, ..."),
    QStringLiteral("Demo"),
    QStringLiteral("Download"),
    QStringLiteral("E-mail"),
    QStringLiteral("Exp. Excel"),
    QStringLiteral("Exp. Html"),
    QStringLiteral("Exp. Word"),
    QStringLiteral("Fax/E-Mail"),
    QStringLiteral("Fax/E-mail"),
    QStringLiteral("Fidelity Card"),
    QStringLiteral("Flag"),
    QStringLiteral("Franchising ..."),
    QStringLiteral("GR."),
    QStringLiteral("Hard Boun."),
    QStringLiteral("IONOS, etc. (... Import/Export)"),
    QStringLiteral("ISO"),
    QStringLiteral("In/Co"),
    QStringLiteral("Info"),
    QStringLiteral("Intrastat, Co.Na.I."),
    QStringLiteral("KG."),
    QStringLiteral("LT."),
    QStringLiteral("Lic."),
    QStringLiteral("MRN"),
    QStringLiteral("MapQuest, etc. (... Import/Export)"),
    QStringLiteral("Max. Rec."),
    QStringLiteral("Monitor"),
    QStringLiteral("NO"),
    QStringLiteral("NOT"),
    QStringLiteral("Newsletter"),
    QStringLiteral("PDFCreator"),
    QStringLiteral("Query (DB)"),
    QStringLiteral("Query Select"),
    QStringLiteral("SELECT"),
    QStringLiteral("Sched."),
    QStringLiteral("ServArt"),
    QStringLiteral("Simul."),
    QStringLiteral("Skype, Zoom, ..."),
    QStringLiteral("Spam"),
    QStringLiteral("Spam (SPAM = 1)"),
    QStringLiteral("Sw"),
    QStringLiteral("Sw 0"),
    QStringLiteral("Sw 1 + 2"),
    QStringLiteral("Sw 2"),
    QStringLiteral("Sw 3"),
    QStringLiteral("Tickets (Manager)"),
    QStringLiteral("To Do List"),
    QStringLiteral("To Do List ..."),
    QStringLiteral("To-Do-List"),
    QStringLiteral("UPDATE"),
    QStringLiteral("VAR"),
    QStringLiteral("[DB]"),
    QStringLiteral("frmSeekXXX"),
    QStringLiteral("tbXContacts"),
    QStringLiteral("tbXContacts_2"),
    QStringLiteral("tbXContacts_3"),
    QStringLiteral("tbXCustomers"),
    QStringLiteral("tbXEducational"),
    QStringLiteral("tbXLocked"),
    QStringLiteral("tbXOther"),
    QStringLiteral("tbXRetailers"),
    QStringLiteral("tbXSignallers"),
    QStringLiteral("tbXTemp"),
    QStringLiteral("tbXTempp"),
    QStringLiteral("www.sito.it"),
};

// A text with nothing to translate: no word of two letters (numbers, dates, masks, signs,
// single letters).
bool nothingToTranslate(const QString& text) {
  static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
  return !word.match(text).hasMatch();
}

// The text, without the parts that are the same in both languages, is still there.
bool translatable(const QString& text) {
  const QString t = text.trimmed();
  static const QSet<QString> same = [] {
    QSet<QString> out;
    for (const QString& s : kSameInBoth) out.insert(s.trimmed());
    return out;
  }();
  return !nothingToTranslate(t) && !same.contains(t);
}

// The texts of one window by place.
using Texts = QHash<QString, ShownText>;

const char* kindName(ShownText::Kind kind) {
  switch (kind) {
    case ShownText::Title:
      return "title";
    case ShownText::Caption:
      return "caption";
    case ShownText::ToolTip:
      return "tooltip";
    case ShownText::Tab:
      return "tab";
    case ShownText::Column:
      return "column";
    case ShownText::Item:
      return "item";
    case ShownText::BandCaption:
      return "band";
    case ShownText::ToolCaption:
      return "tool caption";
    case ShownText::ToolTipOfTool:
      return "tool tooltip";
    case ShownText::ToolItem:
      return "tool item";
  }
  return "";
}

// The window text row that gives `t` in English, as the dictionary's file holds it without
// its number and its texts: SW, CATEGORIA, ORD, OBJJ, TOOLTIPTEXT, RIF1, RIF2, RIF3; or what
// keeps the text from having one.
QString rowFor(const QString& window, const ShownText& t, QString* problem) {
  const auto row = [&](const QString& objj, bool tip, const QString& rif1 = QString(),
                       const QString& rif2 = QString(), const QString& rif3 = QString()) {
    return QStringList{QStringLiteral("4"),
                       window,
                       QString(),
                       objj,
                       tip ? QStringLiteral("1") : QString(),
                       rif1,
                       rif2,
                       rif3}
        .join(u'\t');
  };
  const QString& c = t.control;
  const auto begins = [&](const char* prefix) {
    return c.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
  };
  switch (t.kind) {
    case ShownText::Title:
      return row(window, false);
    case ShownText::Caption:
    case ShownText::ToolTip:
      if (c.isEmpty()) {
        *problem = QStringLiteral("the control has no name");
        return QString();
      }
      // A caption row of these controls gives a tab, a tool, a heading or a title instead.
      if ((t.kind == ShownText::Caption &&
           (begins("SSTab") || begins("ListView") || begins("MSChart"))) ||
          begins("ActiveBar") || begins("MSHFG")) {
        *problem = QStringLiteral("the control's name begins with a prefix of another kind");
        return QString();
      }
      return row(c, t.kind == ShownText::ToolTip);
    case ShownText::Tab:
      if (!begins("SSTab")) {
        *problem = QStringLiteral("a tab control whose name does not begin with SSTab");
        return QString();
      }
      return row(c, false, QString::number(t.index));
    case ShownText::Column:
      if (begins("Grid")) return row(c, false, QString::number(t.index));
      if (begins("ListView")) return row(c, false, QString::number(t.index + 1));
      if (begins("MSHFG")) return row(c, false, QString::number(t.index));
      *problem = QStringLiteral("a grid whose name begins with none of Grid, ListView, MSHFG");
      return QString();
    case ShownText::ToolCaption:
    case ShownText::ToolTipOfTool:
      if (!begins("ActiveBar")) {
        *problem = QStringLiteral("a command bar whose name does not begin with ActiveBar");
        return QString();
      }
      return row(c, t.kind == ShownText::ToolTipOfTool, QString(), t.band, t.tool);
    case ShownText::Item:
    case ShownText::ToolItem:
      *problem = QStringLiteral("a list's items: a coded list of the dictionary gives them");
      return QString();
    case ShownText::BandCaption:
      *problem = QStringLiteral("a band's caption");
      return QString();
  }
  return QString();
}

class WindowLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program.start(Backend::SQLite);
    main = program.main;
    // A box or window that a window shows while it opens is closed as the person closes it.
    modal.setInterval(20);
    QObject::connect(&modal, &QTimer::timeout, [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m || m == underTest) return;
      if (auto* d = qobject_cast<QDialog*>(m))
        d->reject();
      else
        m->close();
    });
    modal.start();
  }
  void TearDown() override {
    modal.stop();
    speak("Default");
    program.stop();
  }

  // The language the logged user works in, as the log-in sets it.
  static void speak(const char* language) {
    core::Session& s = core::session();
    s.Dizionario = QString::fromLatin1(language);
    s.ColLingua =
        s.Dizionario == QLatin1String("English") ? QStringLiteral("2") : QStringLiteral("1");
  }

  // Opens the window `make` gives as a window of its own, as the person sees it, and gives
  // its texts by place.
  Texts textsOf(const std::function<QDialog*()>& make) {
    QDialog* w = make();
    QPointer<QDialog> alive(w);
    underTest = w;
    w->show();
    testsupport::settle();
    Texts out;
    if (alive)
      for (const ShownText& t : testsupport::shownTexts(w)) out.insert(t.place, t);
    if (alive) {
      w->close();
      testsupport::settle();
      delete alive.data();
      testsupport::settle();
    }
    return out;
  }

  // Opens the window in both languages and notes each text that is the same in both or shows
  // the marker; writes the dump's rows.
  void check(const QString& name, const std::function<QDialog*()>& make, QStringList& problems,
             QTextStream* dump) {
    speak("Default");
    const Texts italian = textsOf(make);
    speak("English");
    platform::ui::Dialogs::clearShown();
    const Texts english = textsOf(make);
    for (const platform::ui::ShownBox& b : platform::ui::Dialogs::shown())
      if (b.text.contains(QLatin1String("DizionForm")))
        problems << name + QStringLiteral(" > box: ") + b.text;
    speak("Default");
    QStringList places = italian.keys();
    places.sort();
    for (const QString& place : places) {
      const ShownText& it = italian[place];
      const QString en = english.value(place).text;
      for (const QString& shown : {it.text, en})
        if (shown.contains(QLatin1String("@/")))
          problems << name + QStringLiteral(" > ") + place + QStringLiteral(" shows the marker: ") +
                          shown;
      // A list's items come from the coded lists that the window's opener fills, which a
      // window opened by itself lacks: the coded lists' own tests follow them.
      const bool listItem = it.kind == ShownText::Item || it.kind == ShownText::ToolItem;
      const bool same = !listItem && !kCallerCaptions.contains(name + u'/' + it.control) &&
                        english.contains(place) && en == it.text && translatable(it.text);
      if (same) problems << name + QStringLiteral(" > ") + place + QStringLiteral(": ") + it.text;
      if (dump) {
        QString problem;
        const QString row = rowFor(name, it, &problem);
        *dump << (same ? "SAME" : "ok") << '\t' << name << '\t' << place << '\t'
              << kindName(it.kind) << '\t' << QString(it.text).replace(u'\n', QStringLiteral("\\n"))
              << '\t' << QString(en).replace(u'\n', QStringLiteral("\\n")) << '\t' << row << '\t'
              << problem << '\n';
      }
    }
  }

  QPointer<QWidget> underTest;
  testsupport::LoggedInMain program;
  shell::PrincCC* main = nullptr;
  QTimer modal;
};

TEST_F(WindowLanguageTest, EveryWindowShowsTheUsersLanguage) {
  QFile dumpFile(qEnvironmentVariable("ZUMEL_WINDOW_TEXTS"));
  std::unique_ptr<QTextStream> dump;
  if (!dumpFile.fileName().isEmpty() && dumpFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
    dump = std::make_unique<QTextStream>(&dumpFile);
  const QString only = qEnvironmentVariable("ZUMEL_WINDOW_TEXTS_ONLY");

  QStringList problems;
  const QStringList names = core::registeredForms();
  ASSERT_GT(names.size(), 50);
  for (const QString& name : names) {
    if (kNeedCaller.contains(name)) continue;
    if (!only.isEmpty() && !only.split(u',').contains(name)) continue;
    check(
        name, [&] { return core::createForm(name, main); }, problems, dump.get());
  }
  // The search dialogs that their list windows create themselves.
  const struct {
    const char* name;
    std::function<QDialog*()> make;
  } searches[] = {
      {"frmSqlM", [this] { return new pickers::frmSqlM(main); }},
      {"frmSqlA", [this] { return new pickers::frmSqlA(main); }},
      {"frmSqlC", [this] { return new pickers::frmSqlC(main); }},
      {"frmSqlABC", [this] { return new pickers::frmSqlABC(main); }},
  };
  for (const auto& s : searches)
    if (only.isEmpty() || only.split(u',').contains(QLatin1String(s.name)))
      check(QString::fromLatin1(s.name), s.make, problems, dump.get());
  EXPECT_TRUE(problems.isEmpty()) << problems.size() << " texts:\n"
                                  << problems.join("\n").toStdString();
}

// The texts of the main window and of every window its tools open, for a user logged in in
// `language`, by the tool's path, the window and the place.
class MainWindowLanguageTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (started) program.stop();
  }

  // The windows open now: the top-level ones and the main window's children.
  QList<QWidget*> openWindows() const {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != program.main) out << w;
    for (QMdiArea* area : program.main->findChildren<QMdiArea*>())
      for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->widget()) out << sub->widget();
    return out;
  }

  Texts walk(const char* language) {
    program.start(Backend::SQLite, [&] {
      auto ditte = program.inst->open(core::session().PathAltro + "DITTE.mdf");
      ditte->Execute("UPDATE tbUtenti SET DIZIONARIO = ?", {QString::fromLatin1(language)});
    });
    started = true;
    Texts out;
    const auto note = [&](const QString& where, QWidget* w) {
      for (ShownText t : testsupport::shownTexts(w)) {
        t.place = where + QStringLiteral(" > ") + w->objectName() + u' ' + t.place;
        t.window = w->objectName();
        out.insert(t.place, t);
      }
    };
    note(QStringLiteral("main window"), program.main);
    const QSet<QString> leaves = {QStringLiteral("Uscita"), QStringLiteral("Cambio Azienda")};
    QList<ui::Band*> bands = program.main->ActiveBarPrc->bands();
    for (qsizetype i = 0; i < bands.size(); ++i) {
      bands << bands[i]->childBands();
      for (ui::Tool* tool : bands[i]->tools()) {
        if (!tool->enabled() || !tool->visible() || !tool->subBand().isEmpty() ||
            leaves.contains(tool->name()))
          continue;
        const QString where = tool->band()->path() + u'/' + tool->name();
        QSet<QWidget*> before;
        for (QWidget* w : openWindows()) before.insert(w);
        QTimer modal;
        modal.setInterval(20);
        QObject::connect(&modal, &QTimer::timeout, [&] {
          QWidget* m = QApplication::activeModalWidget();
          if (!m) return;
          note(where, m);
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
          note(where, w);
          auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
          (frame ? static_cast<QWidget*>(frame) : w)->close();
          testsupport::settle();
        }
      }
    }
    program.stop();
    started = false;
    return out;
  }

  testsupport::LoggedInMain program;
  bool started = false;
};

TEST_F(MainWindowLanguageTest, TheMainWindowAndTheWindowsItOpensShowTheUsersLanguage) {
  const Texts italian = walk("Default");
  const Texts english = walk("English");
  ASSERT_GT(italian.size(), 100);
  QStringList problems;
  QStringList places = italian.keys();
  places.sort();
  QFile dumpFile(qEnvironmentVariable("ZUMEL_MAIN_WINDOW_TEXTS"));
  std::unique_ptr<QTextStream> dump;
  if (!dumpFile.fileName().isEmpty() && dumpFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
    dump = std::make_unique<QTextStream>(&dumpFile);
  for (const QString& place : places) {
    const ShownText& it = italian[place];
    const QString en = english.value(place).text;
    for (const QString& shown : {it.text, en})
      if (shown.contains(QLatin1String("@/")))
        problems << place + QStringLiteral(" shows the marker: ") + shown;
    // A band's caption titles a menu the bar shows by its tool's caption; the status bar shows
    // the installation's data.
    const bool notCompared = it.kind == ShownText::Item || it.kind == ShownText::ToolItem ||
                             it.kind == ShownText::BandCaption ||
                             it.band == QLatin1String("zStatusBar");
    const bool same =
        !notCompared && english.contains(place) && en == it.text && translatable(it.text);
    if (same) problems << place + QStringLiteral(": ") + it.text;
    if (dump) {
      QString problem;
      const QString row = rowFor(it.window, it, &problem);
      *dump << (same ? "SAME" : "ok") << '\t' << it.window << '\t' << place << '\t'
            << kindName(it.kind) << '\t' << it.text << '\t' << en << '\t' << row << '\t' << problem
            << '\n';
    }
  }
  EXPECT_TRUE(problems.isEmpty()) << problems.size() << " texts:\n"
                                  << problems.join("\n").toStdString();
}

}  // namespace window_language
