/*
 * Loads captions from a settings file and puts them on toolbar tools and window controls.
 * ElabCampiAg comes first: it gives the first five values to the tools at once and stores the
 * later ones in session slots, chosen by line number through slotOfLine. ElabCampiAg1 then applies
 * one stored value to one control. A leading "@" stays in the slot, since the second step is what
 * interprets it.
 */
#include "agency/campiag.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "contracts/captions.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbands.h"

namespace agency {

namespace ui = platform::ui;

namespace {

constexpr int kValueWidth = 15;

// The lines past 5 that do not follow a run of slots.
struct LineSlot {
  int line;
  int slot;
};
constexpr LineSlot kSingleLines[] = {
    {6, 0},   {7, 1},   {8, 2},   {9, 52},  {10, 53}, {11, 3},  {12, 4},  {13, 5},  {14, 63},
    {15, 58}, {16, 59}, {17, 60}, {18, 6},  {19, 7},  {20, 55}, {21, 56}, {22, 57}, {54, 54},
    {55, 39}, {56, 40}, {57, 50}, {58, 51}, {59, 41}, {68, 61}, {69, 62},
};

// The tools of band "Varie" that lines 2 to 5 rename.
constexpr const char* kVarieTools[] = {"Specializzazioni", "Studi", "Lingue Straniere",
                                       "Conoscenze"};

// A missing toolbar is treated like a missing tool. In ElabCampiAg the throw ends the loop, so the
// lines after it are not applied.
ui::Tool& toolOf(ui::ToolBands* bar, const QString& band, const QString& name) {
  ui::Tool* t = bar ? bar->tool(band, name) : nullptr;
  if (!t)
    throw core::RuntimeError(35601, QStringLiteral("Element not found: ") + band + "." + name);
  return *t;
}

QString captionOf(const QWidget* control) {
  if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(control)) return g->title();
  return QString();
}

void setCaptionOf(QWidget* control, const QString& text) {
  if (auto* l = qobject_cast<QLabel*>(control))
    l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(control))
    b->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(control))
    g->setTitle(text);
  else
    throw core::RuntimeError(438,
                             QStringLiteral("Object doesn't support this property or method: ") +
                                 (control ? control->objectName() : QString()));
}

}  // namespace

int slotOfLine(int line) {
  for (const LineSlot& l : kSingleLines)
    if (l.line == line) return l.slot;
  if (line >= 23 && line <= 53) return line - 15;
  if (line >= 60 && line <= 67) return line - 18;
  return -1;
}

void ElabCampiAg(QObject* main, const QString& path) {
  auto& slots = core::session().CampiAg;
  // Cleared before the file is read, so an unreadable file leaves no captions from an earlier
  // call.
  slots.fill(QString());
  core::runProcedure(QStringLiteral("Sect. ElabCampiAg()"), [&] {
    ui::ToolBands* bar = main ? main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc"))
                              : core::mainToolbar();
    QStringList lines;
    if (!contracts::readContractsSettings(path, lines)) return;
    int n = 0;
    for (const QString& value : contracts::settingsValues(lines, kValueWidth)) {
      // Counted before the empty test, so a label without a value still uses up its number and the
      // lines below keep their places.
      ++n;
      if (value.isEmpty()) continue;
      if (n == 1) {
        toolOf(bar, QStringLiteral("Agenzia"), QStringLiteral("GestPers")).setCaption(value);
        toolOf(bar, QStringLiteral("zVerticale/Gestione"), QStringLiteral("GestPers"))
            .setCaption(value);
      } else if (n <= 5) {
        ui::Tool& t = toolOf(bar, QStringLiteral("Varie"), QLatin1String(kVarieTools[n - 2]));
        t.setCaption(value);
        if (value.startsWith(QLatin1Char('@'))) t.setVisible(false);
      } else if (const int slot = slotOfLine(n); slot >= 0) {
        slots[size_t(slot)] = value;
      }
    }
  });
}

void ElabCampiAg1(const QString& value, QWidget* control, int mode, QWidget* window) {
  if (value.isEmpty()) return;
  core::runProcedure(QStringLiteral("Sect. ElabCampiAg1()"), [&] {
    QString text = value;
    // Read before anything changes, because the designed caption decides which combo or grid
    // column goes along. Once the label has another caption, a later call no longer matches these
    // names and leaves the combo and the grid alone.
    const QString current = captionOf(control);
    if (text.startsWith(QLatin1Char('@'))) {
      if (mode == 1) {
        // The combo beside the label goes with it while the label has its designed caption.
        const char* combo = current == QLatin1String("Patente")              ? "Combo4"
                            : current == QLatin1String("Mezzi di trasporto") ? "Combo3"
                                                                             : nullptr;
        if (combo) core::control(window, QLatin1String(combo))->setEnabled(false);
      }
      control->setEnabled(false);
      text = text.mid(1);
    }
    if (mode == 1) {
      const int column = current == QLatin1String("Livello Lingua") ? 1
                         : current == QLatin1String("Voto Lingua")  ? 2
                                                                    : -1;
      if (column > 0) {
        auto* grid = core::child<ui::DataGrid>(window, QStringLiteral("GridLing"));
        // Columns count from 0, so column 2 needs at least three of them.
        if (grid->Columns().Count() <= column) core::noMember(QStringLiteral("GridLing.Columns"));
        grid->Columns()[column].setCaption(text);
      }
    }
    setCaptionOf(control, text);
  });
}

void registerCampiAgOpener() {
  core::registerOpener(QStringLiteral("ElabCampiAg"), [](QVariantList& args) {
    // Missing arguments arrive as null and an empty path; without a main window the tools are
    // sought on core::mainToolbar().
    ElabCampiAg(args.value(0).value<QObject*>(), args.value(1).toString());
  });
}

}  // namespace agency
