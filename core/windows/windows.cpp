/*
 * Puts pictures on tools and controls, fills year lists, and sizes, places and locks windows. The
 * helpers that report errors, RidimFinest apart, keep their work in local lambdas and hand them to
 * runProcedure or runProcedureAt with a section name; inside, a wrong control or value is thrown
 * as a RuntimeError. RidimFinest catches for itself because it drops two error numbers. Controls
 * are looked up by object name, and the main window falls back to the registered one. The shared
 * state is the image lists, loaded on first use, and the session, where EserciziAzienda leaves a
 * list of years in the form ActBarAnn accepts.
 */
#include "core/windows/windows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>
#include <cmath>
#include <exception>

#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/windows/fit.h"
#include "core/windows/openers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace core {

namespace ui = platform::ui;

namespace {

// Being noreturn, it lets callers test a pointer, call this, and use the pointer on the next line
// without a return.
[[noreturn]] void noProperty(const QString& what) {
  throw RuntimeError(438,
                     QStringLiteral("Object doesn't support this property or method: ") + what);
}

// Error 5 stands for a value the helper cannot work with, such as an unknown tool or image list
// number; a control of the wrong kind gets 438 instead.
[[noreturn]] void badArgument(const QString& what) {
  throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument: ") + what);
}

// The result can still be null: OFFSw turns that into an error, while VisFinest goes on and shows
// the window on its own.
QWidget* mainWindowOr(QWidget* main) {
  return main ? main : formAperti().find(QStringLiteral("Zero"));
}

ui::ToolBands* toolbarOf(QWidget* window, const QString& name) {
  if (!window) return nullptr;
  if (auto* bar = window->findChild<ui::ToolBands*>(name)) return bar;
  return nullptr;
}

// The central widget is tried first, so an MDI area nested deeper is taken only when the centre is
// not one itself. A null window gives null, which VisFinest relies on.
QMdiArea* mdiAreaOf(QWidget* main) {
  if (!main) return nullptr;
  if (auto* mw = qobject_cast<QMainWindow*>(main))
    if (auto* area = qobject_cast<QMdiArea*>(mw->centralWidget())) return area;
  return main->findChild<QMdiArea*>();
}

// The widget whose size is the window's: its MDI sub-window when it lives in one.
QWidget* frameOf(QWidget* window) {
  // QMdiArea makes the sub-window the direct parent of the widget it holds, so looking one level
  // up is enough.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
  return window;
}

// The widget that shows a data control on its window: a data control that is a widget, or
// the window's widget of the data control's name.
QWidget* barOf(QWidget* window, QObject* dataControl) {
  if (!dataControl) return nullptr;
  if (auto* w = qobject_cast<QWidget*>(dataControl)) return w;
  // findChild with a null name matches children of any name, so an unnamed data control would
  // otherwise get some unrelated widget moved as its bar.
  if (dataControl->objectName().isEmpty()) return nullptr;
  return window->findChild<QWidget*>(dataControl->objectName());
}

// A missing key is an error, not a blank icon. In ActBarIco it ends the loop, and the entries
// before it have their pictures already.
QIcon imageOf(ui::ImageList& list, const QString& key) {
  if (!list.contains(key))
    throw RuntimeError(35601,
                       QStringLiteral("Element not found: ") + list.name() + "(" + key + ")");
  return list.icon(key);
}

// Gives a control (not a toolbar) a picture.
void setControlPicture(QObject* target, const QIcon& icon) {
  // The kinds are tried from specific to general. A null target fails every cast and the last test
  // too, and so ends in error 438.
  if (auto* button = qobject_cast<QAbstractButton*>(target)) {
    button->setIcon(icon);
  } else if (auto* label = qobject_cast<QLabel*>(target)) {
    const QList<QSize> sizes = icon.availableSizes();
    // A label holds a pixmap of fixed size, not an icon, so one size must be chosen: the last the
    // icon lists, or 24 x 24 when it lists none.
    label->setPixmap(icon.pixmap(sizes.isEmpty() ? QSize(24, 24) : sizes.last()));
  } else if (auto* action = qobject_cast<QAction*>(target)) {
    action->setIcon(icon);
  } else if (target && target->metaObject()->indexOfProperty("icon") >= 0) {
    target->setProperty("icon", icon);
  } else {
    noProperty(QStringLiteral("Picture"));
  }
}

// Gives the current cell of a grid a picture.
void setCellPicture(QObject* target, const QIcon& icon) {
  if (auto* view = qobject_cast<QAbstractItemView*>(target)) {
    // The picture goes into the model under the decoration role, so the view needs both a model
    // and a valid current index.
    const QModelIndex index = view->currentIndex();
    if (!view->model() || !index.isValid()) badArgument(QStringLiteral("no current cell"));
    view->model()->setData(index, icon, Qt::DecorationRole);
    return;
  }
  noProperty(QStringLiteral("CellPicture"));
}

// The minimised, maximised and normal states of a window or its MDI sub-window.
bool isMinimised(QWidget* frame) { return frame->windowState() & Qt::WindowMinimized; }
bool isMaximised(QWidget* w) { return w->windowState() & Qt::WindowMaximized; }

}  // namespace

// ---- Image lists --------------------------------------------------------------------------

ui::ImageList* MainImageLists::byNumber(int number) {
  // The pointers lead to the struct's own members and are valid only as long as the struct is.
  switch (number) {
    case 0:
      return &IL_STAT;
    case 1:
      return &IL_DOC;
    case 2:
      return &IL_BODY;
    case 3:
      return &IL_TLB;
    case 4:
      return &IL_LOG;
    case 5:
      return &IL_ALA;
    case 6:
      return &IL_TCK;
    default:
      return nullptr;
  }
}

int MainImageLists::load(const QString& iconsDir) {
  // With an empty folder the paths below would start at the root of the file system ("/IL_STAT").
  if (iconsDir.isEmpty()) return 0;
  int loaded = 0;
  // The bounds must match the cases of byNumber, whose result is used here without a null test.
  for (int n = 0; n <= 6; ++n) {
    ui::ImageList* list = byNumber(n);
    loaded += list->loadFolder(iconsDir + QLatin1Char('/') + list->name());
  }
  return loaded;
}

MainImageLists& mainImageLists() {
  // Built once and deliberately not deleted, so no icon is destroyed during program exit, when the
  // Qt application object may be gone. If no icon folder is found on the first call, the lists
  // stay empty on later calls too.
  static MainImageLists* lists = [] {
    auto* l = new MainImageLists;
    l->load(iconsDataDir());
    return l;
  }();
  return *lists;
}

QString iconsDataDir() {
  QStringList candidates;
  // applicationDirPath needs an application object; without one only the folder beside the
  // dictionary is tried.
  if (QCoreApplication::instance()) {
    const QString exe = QCoreApplication::applicationDirPath();
    candidates << exe + QStringLiteral("/data/icons")
               << exe + QStringLiteral("/../share/zumel/icons");
  }
  const QString dictionary = dictionaryDataDir();
  if (!dictionary.isEmpty()) candidates << dictionary + QStringLiteral("/../icons");
  for (const QString& dir : candidates) {
    // The IL_STAT subfolder is the mark of a usable folder: an icons folder without it is passed
    // over. cleanPath removes the "..", so "/opt/bin/../share/zumel/icons" comes back as
    // "/opt/share/zumel/icons".
    if (QFileInfo::exists(dir + QStringLiteral("/IL_STAT"))) return QDir::cleanPath(dir);
  }
  return QString();
}

// ---- ActBarIco ----------------------------------------------------------------------------

int ActBarIco(QObject* target, QString& band, QStringList& entries, int mode) {
  // The body changes `mode`, but the error section must name the caller's value: a call with 102
  // reports [102] although the work is done with 2.
  const int givenMode = mode;
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. ActBarIco() [") + QString::number(givenMode) + "]";
  };
  auto body = [&] {
    bool wholeToolbar = false;
    // The hundred comes off before the test for 9, so both can be combined: 109 with entry
    // "3Save,Disk" becomes mode 3 over the whole toolbar with entry "Save,Disk".
    if (mode >= 100) {
      wholeToolbar = true;
      mode -= 100;
    }
    if (mode == 9) {
      // value(0) gives an empty text for an empty list, so that case ends in error 5 and not in an
      // access out of range.
      const QString first = entries.value(0);
      if (first.isEmpty() || !first[0].isDigit()) badArgument(QStringLiteral("mode 9 entry"));
      mode = first[0].digitValue();
      // The digit is removed from the caller's list too, so the same list cannot be passed with
      // mode 9 again unless entry 0 is refilled.
      entries[0] = first.mid(1);
    }
    // Modes 0 to 6 and 10 to 16 pass: 14 takes list 4, while 7 and 17 fail on the last digit and
    // 20 on the upper bound. The range is tested first, so byNumber gets 0 to 6 here.
    ui::ImageList* list =
        (mode >= 0 && mode % 10 <= 6 && mode < 20) ? mainImageLists().byNumber(mode % 10) : nullptr;
    if (!list) badArgument(QStringLiteral("image list of mode ") + QString::number(mode));
    if (band.isEmpty()) band = QStringLiteral("Principale");

    // Mode 5 and modes 10 to 16 treat the target as a control. The toolbar is checked before the
    // loop, so a wrong target fails with no picture set.
    const bool toolsMode = mode <= 4 || mode == 6;
    auto* toolbar = qobject_cast<ui::ToolBands*>(target);
    if (toolsMode && !toolbar) noProperty(QStringLiteral("Tools"));

    for (int i = 0; i < entries.size() && i <= 9 && !entries[i].isEmpty(); ++i) {
      const QString entry = entries[i];
      const int comma = int(entry.indexOf(QLatin1Char(',')));
      // An entry without a comma serves as both tool name and image key: "Exit" gives the tool
      // Exit the image Exit. Only the first comma splits, and control modes ignore the part before
      // it.
      const QString toolName = comma >= 0 ? entry.left(comma) : entry;
      const QString key = comma >= 0 ? entry.mid(comma + 1) : entry;
      const QIcon icon = imageOf(*list, key);
      if (toolsMode) {
        if (wholeToolbar) {
          // The whole-toolbar way changes every tool in the set found under the name, the other
          // way just the one in `band`.
          ui::ToolSet set = toolbar->tools(toolName);
          if (set.isEmpty()) badArgument(QStringLiteral("tool ") + toolName);
          set.setIcon(icon);
        } else {
          ui::Tool* tool = toolbar->tool(band, toolName);
          if (!tool) badArgument(QStringLiteral("tool ") + band + "." + toolName);
          tool->setIcon(icon);
        }
      } else if (mode == 15) {
        setCellPicture(target, icon);
      } else {
        setControlPicture(target, icon);
      }
      // With the same list, the next call stops at entry 1 unless the caller has filled it again.
      // After an error the failing entry and those behind it are still there.
      if (i > 0) entries[i].clear();
    }
    // `mode` is the reduced value by now, so a 9 that became 1 lays the toolbar out as well.
    if (toolbar && !wholeToolbar && mode < 3) toolbar->RecalcLayout();
    return -1;
  };
  return runProcedureAt(section, body, 0);
}

int ActBarIco(QObject* target, const QString& band, const QStringList& entries, int mode) {
  // The copies keep the changes to band and entries away from the caller. Being non-const, they
  // also select the other overload; passing the parameters on directly would make this one call
  // itself.
  QString b = band;
  QStringList e = entries;
  return ActBarIco(target, b, e, mode);
}

// ---- ActBarAnn ----------------------------------------------------------------------------

int ActBarAnn(QObject* target, const QString& band, const QString& tool, const QStringList& years) {
  auto body = [&] {
    if (years.value(0).isEmpty()) return 0;
    const QDate working = ReadDateText(Format(QVariant(session().DataLogin), "0#-##-##"));
    // An unreadable login date leaves this empty. It then matches nothing, since the loop below
    // ends before an empty entry, and the selection is -1.
    const QString workingYear = working.isValid() ? QString::number(working.year()) : QString();

    ui::Tool* combo = nullptr;
    QComboBox* box = nullptr;
    // From here on exactly one of `combo` and `box` is set, so the code below tests `combo` alone.
    if (!band.isEmpty()) {
      auto* toolbar = qobject_cast<ui::ToolBands*>(target);
      if (!toolbar) noProperty(QStringLiteral("Bands"));
      combo = toolbar->tool(band, tool);
      if (!combo) badArgument(QStringLiteral("tool ") + band + "." + tool);
    } else {
      box = qobject_cast<QComboBox*>(target);
      if (!box) noProperty(QStringLiteral("AddItem"));
    }

    int selected = -1;
    for (int i = 0; i < years.size() && i < 10 && !years[i].isEmpty(); ++i) {
      if (combo)
        combo->addItem(years[i]);
      else
        box->addItem(years[i]);
      if (years[i] == workingYear) selected = i;
    }
    const int items = combo ? combo->listCount() : box->count();
    if (items == 0) {
      ui::Dialogs::msgBox(DizionMsg(411) + QStringLiteral(" (ActBarAnn)"), ui::vbInformation);
      return -1;
    }
    if (combo)
      combo->setListIndex(selected);
    else
      box->setCurrentIndex(selected);
    return 0;
  };
  return runProcedure(QStringLiteral("Sect. ActBarAnn()"), body, -1);
}

// ---- EserciziAzienda ----------------------------------------------------------------------

void EserciziAzienda(platform::db::Recordset& years, bool keep) {
  Session& s = session();
  // Both flags are read before any move: they decide whether there is a record to bookmark and, at
  // the end, which side of the records to return to.
  const bool atBof = years.bof();
  const bool atEof = years.eof();
  QVariant mark;
  const QString section = QStringLiteral("Sect. EserciziAzienda()");
  auto readYears = [&] {
    if (!atBof && !atEof) mark = years.Bookmark();
    // Ten empty texts replace the old years first, so unused places stay empty and end the loop of
    // ActBarAnn.
    s.Esercizi = QStringList(10);
    if (!(atBof && atEof)) {  // an empty recordset has no years
      if (!keep) years.MoveLast();
      // With 2013 to 2024 in ascending order, entry 0 gets 2024 and entry 9 gets 2015. With `keep`
      // and no current record the loop does not run, and all ten stay empty.
      for (int i = 0; i < 10 && !years.bof() && !years.eof(); ++i) {
        s.Esercizi[i] = years.field("ANNO").toString();
        years.MovePrevious();
      }
    }
  };
  runProcedure(section, readYears);
  // The caller's position, restored whatever happened above.
  auto restorePosition = [&] {
    // A position off the records has no bookmark, so it is rebuilt by stepping past the last
    // record or before the first. An empty recordset has no record to step from and is left alone.
    if (mark.isValid()) {
      years.setBookmark(mark);
    } else if (!(atBof && atEof)) {
      if (atEof) {
        years.MoveLast();
        years.MoveNext();
      } else {
        years.MoveFirst();
        years.MovePrevious();
      }
    }
  };
  runProcedure(section, restorePosition);
}

// ---- OFFSw --------------------------------------------------------------------------------

void OFFSw(const QString& tag, const QString& mode, QWidget* main) {
  auto body = [&] {
    main = mainWindowOr(main);
    if (!main) badArgument(QStringLiteral("main window"));
    // Window and toolbar are checked before the first change, so a missing one leaves everything
    // as it was.
    ui::ToolBands* bar = toolbarOf(main, QStringLiteral("ActiveBarPrc"));
    if (!bar) noProperty(QStringLiteral("ActiveBarPrc"));
    ui::Band& menu = bar->bandAt(QStringLiteral("zPrincipale"));
    // The state each tool had before is not kept here; a tool already disabled cannot be told from
    // one locked now.
    for (ui::Tool* tool : menu.tools())
      if (tool->name().compare(QLatin1String("Uscita"), Qt::CaseInsensitive) != 0)
        tool->setEnabled(false);
    bar->bandAt(QStringLiteral("zToolbar1")).setVisible(false);
    if (mode.isEmpty() || mode == QLatin1String("Sistemazioni")) {
      bar->bandAt(QStringLiteral("zToolbar2")).setVisible(false);
      bar->bandAt(QStringLiteral("zToolbarC")).setVisible(false);
    }
    // The tag comes last, so an error in the bands above leaves the old tag in place.
    ui::SetTag(main, tag);
  };
  runProcedure(QStringLiteral("Sect. OFFSw()"), body);
}

// ---- RidimFinest --------------------------------------------------------------------------

void RidimFinest(QWidget* window, int minWidth, int minHeight, bool tabFlag, QWidget* grid,
                 QObject* dataControl, int widthMargin, int heightMargin, QWidget* rowGrid,
                 QObject* rowDataControl, int tabBottomMargin, int rowOffset) {
  try {
    if (!window) return;
    QWidget* frame = frameOf(window);
    // The frame and the window carry separate states. The size of a minimised one says nothing
    // about the layout and would be forced up to the minimum.
    if (isMinimised(frame) || isMinimised(window)) return;

    bool notOpen = false;
    // A null control, or one that is no DataControl, counts as open.
    if (auto* dc = qobject_cast<platform::db::DataControl*>(dataControl))
      notOpen = dc->ConnectionString().isEmpty();

    if (!isMaximised(frame) && !isMaximised(window)) {
      const double w = ui::Width(frame);
      const double h = ui::Height(frame);
      // Pixel rounding makes a width "different" only by more than half a pixel.
      const double tolX = ui::TwipsPerPixelX(frame) / 2;
      // With 15 twips to a pixel and a minimum of 6000, a width of 5995 is left alone and 5985 is
      // raised to 6000. While the window is not open, 9000 is brought down to 6000 too.
      const double tolY = ui::TwipsPerPixelY(frame) / 2;
      if (w < minWidth - tolX || (notOpen && std::abs(w - minWidth) > tolX))
        ui::SetWidth(frame, minWidth);
      if (h < minHeight - tolY || (notOpen && std::abs(h - minHeight) > tolY))
        ui::SetHeight(frame, minHeight);
    }
    // Read after the minimum was applied, since everything below is laid out from these two
    // values.
    const double winW = ui::Width(frame);
    const double winH = ui::Height(frame);

    auto* tab = window->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    if (tabFlag && tab) {
      ui::SetWidth(tab, winW - 170);
      ui::SetHeight(tab, winH - tabBottomMargin);
    }
    if (notOpen) return;

    if (grid) {
      ui::SetWidth(grid, winW - widthMargin);
      if (heightMargin > 0) ui::SetHeight(grid, winH - heightMargin);
      // The grid is sized first because the bar's place is read back from its real top and height.
      if (QWidget* bar = barOf(window, dataControl))
        ui::SetTop(bar, ui::Top(grid) + ui::Height(grid));
    }
    if (rowGrid) {
      ui::SetWidth(rowGrid, winW - 395);
      if (rowOffset != 0) {
        const double base = (tabFlag && tab) ? ui::Height(tab) : winH;
        // The amount of the offset is the space kept free below the grid, its sign picks what
        // follows it. With a tab height of 6000, a grid top of 1200 and an offset of -900, the
        // grid gets 3900 and the bar sits at 5100.
        ui::SetHeight(rowGrid, base - ui::Top(rowGrid) - std::abs(rowOffset));
        QWidget* rowBar = barOf(window, rowDataControl);
        if (rowBar) ui::SetTop(rowBar, ui::Top(rowGrid) + ui::Height(rowGrid));
        // Without a bar, the lower edge of the grid takes its place as the reference.
        const double barTop = rowBar ? ui::Top(rowBar) : ui::Top(rowGrid) + ui::Height(rowGrid);
        const double gridRight = ui::Left(rowGrid) + ui::Width(rowGrid);
        if (rowOffset < 0) {
          QWidget* rowTools = window->findChild<QWidget*>(QStringLiteral("ActiveBarPP"));
          // The toolbar may be a ToolBands that is not a widget itself; then the widget of its
          // first band is moved.
          if (!rowTools) {
            if (auto* tb = window->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPP")))
              if (!tb->bands().isEmpty()) rowTools = tb->bands().first()->widget();
          }
          if (rowTools) {
            ui::SetTop(rowTools, barTop + 50);
            // For a grid whose right edge is at 9100, a toolbar 2000 wide starts at 6700.
            ui::SetLeft(rowTools, gridRight - 400 - ui::Width(rowTools));
          }
        } else if (auto* frame100 = window->findChild<QWidget*>(QStringLiteral("Frame100"))) {
          ui::SetTop(frame100, barTop - 50);
          ui::SetLeft(frame100, gridRight - ui::Width(frame100));
        }
      }
    }
  } catch (const RuntimeError& e) {
    // A window whose size cannot change now (384) or a control without the property (438)
    // is left as it is.
    if (e.number() != 384 && e.number() != 438)
      MsgErroreSect(ErrObject::from(e), QStringLiteral("Sect. RidimFinest()"));
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), QStringLiteral("Sect. RidimFinest()"));
  }
}

// ---- VisFinest ----------------------------------------------------------------------------

namespace {

// Waits until a window shown modally is closed, hidden or destroyed.
class ModalWait : public QObject {
 public:
  explicit ModalWait(QWidget* window) : window_(window) {
    // The filter is in place from construction, so VisFinest creates the object before it shows
    // the window.
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, &loop_, &QEventLoop::quit);
  }
  ~ModalWait() override {
    // The window may have been destroyed during the wait; the QPointer is null then.
    if (window_) window_->removeEventFilter(this);
  }
  void run() {
    // A window hidden again while it was being shown has sent its Hide event already. Entering the
    // loop then would wait for an event that has passed.
    if (window_ && window_->isVisible()) loop_.exec(QEventLoop::DialogExec);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Hide) loop_.quit();
    // False lets the event go on to the window; the filter only watches.
    return false;
  }

 private:
  QPointer<QWidget> window_;
  QEventLoop loop_;
};

}  // namespace

int VisFinest(QWidget* main, QWidget* window, int position, const QString& picture) {
  auto body = [&] {
    if (!window) badArgument(QStringLiteral("window"));
    main = mainWindowOr(main);

    // A picture that is empty or not found is skipped without an error, and the window still
    // opens.
    if (!picture.isEmpty() && platform::fs::fileExists(picture)) {
      if (auto* image = window->findChild<QLabel*>(QStringLiteral("Image1")))
        image->setPixmap(QPixmap(platform::fs::nativePath(picture)));
    }

    QMdiArea* area = position == 99 ? nullptr : mdiAreaOf(main);
    // Taken before the window is moved or wrapped, because the placement further down depends on
    // the state it came with.
    const bool maximised =
        isMaximised(window) || (qobject_cast<QMdiSubWindow*>(window->parentWidget()) &&
                                isMaximised(window->parentWidget()));
    if (maximised && mdiAreaOf(main)) {
      // The area is looked up afresh because `area` is null for position 99, and a maximised
      // window shown that way cascades the others as well.
      mdiAreaOf(main)->cascadeSubWindows();
      if (hasOpener(QStringLiteral("Tasks_Manager_Dim")))
        openWindow(QStringLiteral("Tasks_Manager_Dim"),
                   QVariantList{0, QVariant::fromValue<QObject*>(main)});
    }

    if (position == 99) {
      // Shown as a window of its own, modal to the program, at the top of its screen.
      if (!window->isWindow()) window->setWindowFlag(Qt::Window, true);
      QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
      const int top = screen ? screen->availableGeometry().top() : 0;
      window->move(window->x(), top);
      fitToScreen(window);
      if (auto* dialog = qobject_cast<QDialog*>(window)) {
        // A QDialog has a waiting loop of its own; other widgets get theirs from ModalWait.
        dialog->exec();
      } else {
        // Qt applies a change of modality only when the window is shown, so this must come before
        // show().
        window->setWindowModality(Qt::ApplicationModal);
        ModalWait wait(window);
        window->show();
        wait.run();
      }
      return 0;
    }

    QWidget* frame = window;
    QRect room;
    // The size the window gave itself (or would take) before a frame of the work area holds it.
    const QSize preferred =
        window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    if (area) {
      auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
      // A sub-window of this same area is used again; otherwise the window is wrapped in a new
      // one.
      if (!sub || sub->mdiArea() != area) sub = area->addSubWindow(window);
      frame = sub;
      // Viewport coordinates start at 0, those of a screen may not, which is why the positions
      // below are added to the room's left edge.
      room = area->viewport()->rect();
    } else {
      QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
      if (screen) room = screen->availableGeometry();
    }
    // Centring in the MDI area's own viewport already leaves the side bar and the tool bars
    // out, so the centred position needs no correction for them.
    int left = room.left();
    // Centring a frame of 800 pixels in a room of 1200 gives a left of 200. Positions 0 and 1 are
    // codes; other values are twips, so 1500 is 100 pixels at 15 twips each.
    if (position == 1)
      left = room.left() + (room.width() - frame->width()) / 2;
    else if (position != 0)
      left = room.left() + ui::TwipsToPixelsX(position, frame);
    if (!maximised) frame->move(left, room.top());
    // A window of its own is fitted to its screen before it shows; a frame in the work area
    // once it has laid out the window, so that its title and borders are known.
    if (!maximised && frame == window) fitInto(frame, window, room, QSize());
    if (maximised)
      frame->showMaximized();
    else
      frame->show();
    // Showing the frame does not show a child that was hidden explicitly, so the window inside
    // needs its own call.
    if (frame != window) window->show();
    if (!maximised && frame != window) {
      fitInto(frame, window, room, preferred);
      // Fitting may have changed the width, so the frame is centred again. A frame of 900 in a
      // room of 800 starts at the left edge, not at -50, which would cut off its left side.
      if (position == 1)
        frame->move(room.left() + qMax(0, (room.width() - frame->width()) / 2), frame->y());
    }
    return 0;
  };
  return runProcedure(QStringLiteral("Sect. VisFinest()"), body, -1);
}

// ---- VerifUT1, ColoriVideo ----------------------------------------------------------------

int VerifUT1(QWidget* window, int tabs, int tools, QWidget* control) {
  auto body = [&] {
    if (!window) badArgument(QStringLiteral("window"));
    DizionForm(0, FormAperti::windowName(window), window);
    if (tabs > 0) {
      auto* tab = window->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
      if (!tab) noProperty(QStringLiteral("SSTab1"));
      // Tab 0 always stays: with `tabs` 2 on four tabs, 1 and 2 vanish while 0 and 3 remain. A
      // number above the tab count hides the rest without an error.
      for (int i = 1; i <= tabs && i < tab->count(); ++i) tab->setTabVisible(i, false);
    }
    if (tools > 0) {
      ui::ToolBands* bar = toolbarOf(window, QStringLiteral("ActiveBarPrc"));
      if (!bar) noProperty(QStringLiteral("ActiveBarPrc"));
      // Tools are counted by their index in the whole toolbar, not within one band.
      for (int i = 0; i < tools && i < bar->toolCount(); ++i) bar->toolAt(i).setVisible(false);
    }
    if (control) control->setEnabled(false);
  };
  runProcedure(QStringLiteral("Sect. VerifUT1()"), body);
  return -1;
}

qint64 ColoriVideo(const QScreen* screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  const int depth = screen ? screen->depth() : 0;
  // Without a screen the depth is 0 and the result is 1.
  if (depth <= 0) return 1;
  // A depth of 24 gives 16777216; 32 gives 4294967296, which needs the 64-bit type. The cap of 62
  // keeps the shift below the sign bit.
  return qint64(1) << qMin(depth, 62);
}

}  // namespace core
