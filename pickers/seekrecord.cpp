/*
 * Lets a window borrow one row from a list window that belongs to another area. Each launcher
 * fills a RecordLaunch with a query, a Tag and a few lambdas, and runRecordLaunch plays them in a
 * fixed order: set-up, open, layout, modal show, confirmation test, copy, close. The lambdas
 * capture the launcher's locals by reference, which works because the run ends before the launcher
 * returns. Confirmation is not the dialog's return value: a launcher tests whether a token it
 * planted, a Tag or a label text, is still in the window.
 */
#include "pickers/seekrecord.h"

#include <QLabel>
#include <functional>
#include <memory>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "core/windows/windows.h"
#include "docengine/recorddata.h"
#include "pickers/seekrecord_launch.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Doubles as the confirmation token of SeekSEDI, so setting and testing must go on using the same
// constant.
const QString kAltreSedi = QStringLiteral("Altre Sedi");
const QString kBankTag = QStringLiteral("Selezionare la Banca");
const QString kTownTag = QStringLiteral("Selezionare un Comune");
// Serves twice: as the mode that sends the job order to a recordset, and as the token SeekCommRif
// puts into the picker's label.
const QString kJobsCode = QStringLiteral("2003");
// Characters of the typed name used for the LIKE prefix; the name copied back is cut at kBankName
// instead.
constexpr int kBankSearch = 30;
constexpr int kBankName = 53;

// Both helpers simply concatenate, so the session's folder paths must already end with their
// separator.
QString company(const char* file) { return core::session().PathDitta + QLatin1String(file); }
QString shared(const char* file) { return core::session().PathAltro + QLatin1String(file); }

// A column of the caller's, named by the caller's own field binding: a plain name only.
QString column(const QString& name) {
  // A name that isIdentifier rejects raises run-time error 3265, which runRecordLaunch turns into
  // its error box.
  if (!db::sql::isIdentifier(name))
    throw core::RuntimeError(3265,
                             QStringLiteral("Item cannot be found in the collection: ") + name);
  return name;
}

// The tab count is tested first because a control with a single tab has no index 1; a null control
// is accepted.
void hideDetail(ui::SSTab* tabs) {
  if (tabs && tabs->Tabs() > 1) tabs->setTabVisible(1, false);
}

}  // namespace

// The picture is requested under the tool's own name followed by ",Select", within the tool's
// band. Both launchers that use this call it after DizionForm, so the caption set here is the last
// one written.
void selectTool(QWidget* picker, const QString& toolbar, ui::Tool& tool) {
  tool.setToolTip(QString());
  tool.setCaption(core::DizionMsg(953));
  tool.setStyle(ui::ToolStyle::TextBesideIcon);
  core::ActBarIco(core::child<ui::ToolBands>(picker, toolbar), tool.band()->name(),
                  {tool.name() + QStringLiteral(",Select")}, 0);
}

// `l` is taken by reference and read as the run goes on, so a value filled in late, such as the
// SQL that SeekCommRif builds in beforeOpen, is still seen by the open.
bool runRecordLaunch(QDialog* picker, const RecordLaunch& l) {
  // Declared outside the try block because the error box needs the last step's name after an
  // exception has left the block.
  QString step;
  bool delivered = false;
  core::ErrObject err;
  bool registered = false;
  try {
    ui::setHourglass();
    if (!l.key.isEmpty()) {
      core::formAperti().Add(picker, l.key);
      // Set after Add has succeeded, so a launch that fails earlier does not discard a key it
      // never held.
      registered = true;
    }
    if (!l.tag.isEmpty()) ui::SetTag(picker, l.tag);
    if (l.caption) picker->setWindowTitle(core::DizionMsg(l.caption));
    if (l.beforeOpen) l.beforeOpen(step);
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // A list that does not open has been reported, and the picker unloaded, by the opener.
    if (core::ApriDBAdo(picker, l.list, l.database, l.sql, cn, rs) != 0) {
      // This exit skips close() because the opener has already unloaded the window; just the
      // pointer and the key are left to give back.
      ui::restorePointer();
      if (registered) core::formAperti().discard(l.key, picker);
      return false;
    }
    if (l.afterOpen) l.afterOpen(step);
    ui::restorePointer();
    if (l.show)
      l.show();
    else
      picker->exec();
    // The test and the copy must come before close(), since the chosen row is read from the
    // picker's own list. With no `confirmed` function, as in SeekAF, nothing is copied and the
    // result is false.
    if (l.confirmed && l.confirmed()) {
      if (l.deliver) l.deliver(step);
      // Not reached when deliver throws. A deliver that returns early, as SeekSEDI's does on an
      // empty list, still counts as delivered.
      delivered = true;
      ui::DoEvents();
    } else if (l.cancelled) {
      l.cancelled(step);
    }
  } catch (const LaunchEnded&) {
    // Reported where it happened.
  } catch (const std::exception& e) {
    // LaunchEnded does not derive from std::exception, so it needs the handler above; it leaves
    // err empty, and the picker is still closed below.
    err = core::ErrObject::from(e);
  }
  // Needed for an exception raised while the hourglass was on, which skipped the restore before
  // the show.
  ui::restorePointer();
  if (l.section.isEmpty())
    core::MsgErrore(err);
  else
    core::MsgErroreSect(err, l.section + QStringLiteral(" [") + step + QLatin1Char(']'));
  picker->close();
  if (registered) core::formAperti().discard(l.key, picker);
  return delivered && err.Number == 0;
}

// Kind "F" reads tbSediF, other kinds tbSediC. For "C" and "F" a confirmed site is written to
// `target`, which must not be null then, and the returned string is empty. For "A" no record is
// touched and the string carries the pick, for example "120+Deposito Nord".
QString SeekSEDI(SitesPicker& p, const QString& kind, qlonglong counterparty, bool address,
                 const db::RecordsetPtr& target) {
  QDialog* w = p.window();
  const bool destination = kind == QLatin1String("A");
  const QString suffix = kind == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
  QString result;
  RecordLaunch l;
  l.key = destination ? QStringLiteral("Centocinqua") : QStringLiteral("Duecento");
  l.tag = destination ? kAltreSedi + QLatin1Char('+') : kAltreSedi;
  l.caption = 1180;
  l.database = company("CLIENTI.mdf");
  l.list = p.DatSedi();
  l.sql = QStringLiteral("SELECT * FROM tbSedi") + suffix + QStringLiteral(" WHERE CODICE = ") +
          db::sql::number(counterparty) + QStringLiteral(" ORDER BY SQZ");
  l.section = QStringLiteral("Sect. SeekSEDI()");
  l.beforeOpen = [](QString& step) { step = QStringLiteral("Open Form"); };
  l.afterOpen = [&](QString& step) {
    core::DizionForm(0, w->objectName(), w);
    hideDetail(p.SSTab1());
    selectTool(w, QStringLiteral("ActiveBar21"),
               core::callerToolAt(w, QStringLiteral("ActiveBar21"), 0));
    core::callerToolAt(w, QStringLiteral("ActiveBar21"), 1).setVisible(false);
    p.ActiveBar21()->RecalcLayout();
    step = QStringLiteral("Other Branches");
  };
  // A prefix test, because a destination pick sets "Altre Sedi+" and the other kinds plain "Altre
  // Sedi".
  l.confirmed = [&] { return ui::Tag(w).startsWith(kAltreSedi); };
  l.cancelled = [&](QString&) {
    // Closed without a choice: the document may give up the other site it has.
    if (destination || !target) return;
    // A record without an other-site name has nothing to give up, so no question is put; an answer
    // other than Yes leaves it as it is.
    if (target->field(QStringLiteral("NOMIN_CF1")).Value().toString().trimmed().isEmpty()) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(207), ui::vbYesNo | ui::vbQuestion,
                            ui::Dialogs::programTitle()) == ui::vbYes)
      docengine::CancDatiAnagr(*target, QStringLiteral("1"), true, false);
  };
  l.deliver = [&](QString& step) {
    const db::RecordsetPtr sites = p.DatSedi()->recordset();
    // The Tag test passes on an empty list too, so the row count is checked before a field is
    // read.
    if (!sites || sites->RecordCount() < 1) return;
    step = QStringLiteral("Insert Data");
    auto site = [&](const char* c) { return sites->field(QString::fromLatin1(c)).Value(); };
    if (destination) {
      result = site("CODICE").toString() + QLatin1Char('+') + site("NOMINATIVO").toString();
      return;
    }
    db::Recordset& t = *target;
    // The code stored is SQZ, not CODICE: the query selects by CODICE = counterparty, so CODICE is
    // the same for all rows of the list and could not tell the sites apart.
    t("CODICE_CF1") = site("SQZ");
    t("NOMIN_CF1") = site("NOMINATIVO");
    t("SEDEALTRA") = 1;
    t("SEDEAMM") = 0;
    if (address) {
      t("INDIRIZ_CF1") = site("INDIRIZZO");
      t("LOCALIT_CF1") = site("LOCALITA");
      t("PROVINC_CF1") = site("PROVINCIA");
      t("CAP_CF1") = site("CAP");
    }
  };
  runRecordLaunch(w, l);
  return result;
}

// Italy reads tbBanche with ABI and CAB; other countries read tbBancheXX, where the same two boxes
// are bound to RN and SWIFT. Outside Italy these two are copied just for the United States in mode
// 3 or higher; otherwise the bank's name alone reaches the target.
void SeekBanche(BanksPicker& p, const QString& mode, const QString& typed,
                const db::RecordsetPtr& target, const QString& nameColumn, const QString& abiColumn,
                const QString& cabColumn) {
  QDialog* w = p.window();
  const core::Session& s = core::session();
  const bool italy = s.IsoPaese == QLatin1String("IT");
  const QString name = typed.trimmed();
  QString condition;
  if (!name.isEmpty())
    condition = QStringLiteral(" WHERE BANCA LIKE ") +
                db::sql::quoteText(name.left(kBankSearch) + QLatin1Char('%'));
  // Typing "Popolare" gives LIKE 'Popolare%' with at most 17 rows. With no name and FastExe on,
  // LIMIT 0 opens the list without rows; with FastExe off the first 17 banks are loaded.
  const int limit = condition.isEmpty() && s.FastExe ? 0 : 17;
  RecordLaunch l;
  l.tag = kBankTag;
  l.caption = 1125;
  l.database = shared("DIZIONARI.mdf");
  l.list = p.DatBanc();
  l.sql = QStringLiteral("SELECT * FROM ") +
          (italy ? QStringLiteral("tbBanche") : QStringLiteral("tbBancheXX")) + condition +
          (italy ? QStringLiteral(" ORDER BY BANCA, ABI, CAB")
                 : QStringLiteral(" ORDER BY BANCA, RN, SWIFT")) +
          QStringLiteral(" LIMIT ") + QString::number(limit);
  l.afterOpen = [&](QString&) {
    if (!italy) {
      ui::FieldBinding::bind(p.MaskEdBox9(), p.DatBanc(), QStringLiteral("RN"));
      ui::FieldBinding::bind(p.MaskEdBox10(), p.DatBanc(), QStringLiteral("SWIFT"));
    }
    hideDetail(p.SSTab1());
  };
  // The Tag alone is not enough: a list opened with LIMIT 0 or a name that matches nothing has no
  // current row to copy.
  l.confirmed = [&] {
    const db::RecordsetPtr rs = p.DatBanc()->recordset();
    return ui::Tag(w) == kBankTag && rs && !rs->bof() && !rs->eof();
  };
  l.deliver = [&](QString&) {
    // What the boxes hold, without the prompt characters of their masks.
    db::Recordset& t = *target;
    t(column(nameColumn)) = p.MaskEdBox4()->ClipText().left(kBankName);
    if (italy) {
      t(column(abiColumn)) = p.MaskEdBox9()->ClipText();
      t(column(cabColumn)) = p.MaskEdBox10()->ClipText();
    } else if (s.IsoPaese == QLatin1String("US") && mode.trimmed().toInt() >= 3) {
      t("RN") = p.MaskEdBox9()->ClipText();
      t("SWIFT") = p.MaskEdBox10()->ClipText();
    }
  };
  runRecordLaunch(w, l);
}

namespace {

// The towns picker's launch: its list, caption and select tool; `deliver` takes the town.
bool runTownLaunch(TownsPicker& p, const std::function<void(db::Recordset& town)>& deliver) {
  QDialog* w = p.window();
  // The column list comes from the grid, so the fields read after the pick, COMUNE, CAP and
  // PROVINCIA, have to be in it.
  p.StrAdo0 = core::CampiGrid(p.GridCom());
  RecordLaunch l;
  l.tag = kTownTag;
  l.caption = 1170;
  l.database = shared("VARIE.mdf");
  l.list = p.DatCom();
  l.sql = QStringLiteral("SELECT ") + p.StrAdo0 +
          QStringLiteral(" FROM tbComuni ORDER BY COMUNE LIMIT ") +
          (core::session().FastExe ? QStringLiteral("0") : QStringLiteral("22"));
  l.afterOpen = [&](QString&) {
    hideDetail(p.SSTab1());
    core::DizionForm(0, w->objectName(), w);
    core::InsTextTTT(p.MaskEdBox1()->toolTip(), p.MaskEdBox7());
    selectTool(w, QStringLiteral("ActiveBarPrc"),
               core::callerToolAt(w, QStringLiteral("ActiveBarPrc"), 0));
  };
  l.confirmed = [&] { return ui::Tag(w) == kTownTag; };
  // The current town is read as it is: an empty list ends in the error box.
  l.deliver = [&](QString&) { deliver(*p.DatCom()->recordset()); };
  return runRecordLaunch(w, l);
}

}  // namespace

// The three values are read before the first write to the target. Column names are checked one by
// one as they are used, so a rejected name stops the copy at that column.
void SeekComune(TownsPicker& p, const db::RecordsetPtr& target, const QString& capColumn,
                const QString& townColumn, const QString& provinceColumn) {
  runTownLaunch(p, [&](db::Recordset& town) {
    const QVariant cap = town.field(QStringLiteral("CAP")).Value();
    const QVariant name = town.field(QStringLiteral("COMUNE")).Value();
    const QVariant province = town.field(QStringLiteral("PROVINCIA")).Value();
    db::Recordset& t = *target;
    t(column(capColumn)) = cap;
    t(column(townColumn)) = name;
    t(column(provinceColumn)) = province;
  });
}

// Cancel, a failed open and an error during the copy all give the same empty string.
QString SeekComune(TownsPicker& p) {
  QString name;
  if (!runTownLaunch(p, [&](db::Recordset& town) {
        name = town.field(QStringLiteral("COMUNE")).Value().toString().trimmed();
      }))
    return QString();
  return name;
}

void SeekCommRif(JobOrdersPicker& p, const QString& mode, QWidget* caller,
                 const db::RecordsetPtr& target) {
  QDialog* w = p.window();
  // Takes the last two characters of the combo's text, "2024" becoming "24", and raises a type
  // mismatch (13) unless both are digits, because the result becomes part of a table name.
  const auto year = [&] {
    const QString y = core::callerToolAt(w, QStringLiteral("ActiveBar21"), 2).text().right(2);
    if (y.size() != 2 || !y.at(0).isDigit() || !y.at(1).isDigit())
      throw core::RuntimeError(13, QStringLiteral("Type mismatch: ") + y);
    return y;
  };
  RecordLaunch l;
  l.tag = QStringLiteral("Elenco Commesse");
  l.caption = 1364;
  l.database = company("COMMESSE.mdf");
  l.list = p.DatCom();
  // The SQL is built inside this step so that a bad year is reported by runRecordLaunch instead of
  // escaping from SeekCommRif.
  l.beforeOpen = [&](QString&) {
    p.Frame1()->setEnabled(false);
    p.StrAdo0 = QStringLiteral(
        "NUMERO_DOC, DATA, DESCRIZIONE, CODPROD, DATACONS, QTAPROD, ALIQCOD, PERC_IVA, PERC_IND");
    l.sql = QStringLiteral("SELECT ") + p.StrAdo0 + QStringLiteral(" FROM ") +
            db::sql::tableName(QStringLiteral("tbCom"), year()) +
            QStringLiteral(" WHERE RUNDOC = 0");
  };
  l.afterOpen = [&](QString&) { p.vrf()->setText(kJobsCode); };
  l.confirmed = [&] { return p.vrf()->text() == kJobsCode; };
  l.deliver = [&](QString&) {
    const QVariant number = p.DatCom()->recordset()->field(QStringLiteral("NUMERO_DOC")).Value();
    // Read again after the show: the combo may have been moved to another year meanwhile, and the
    // reference must carry the year shown at the confirm.
    const QString shown = year();
    if (mode == kJobsCode) {
      db::Recordset& t = *target;
      t("RIFCOMM") = number;
      t("RIFCOMMANN") = shown;
    } else {
      core::setCallerText(caller, QStringLiteral("TextRifCom"), number.toString());
      core::setCallerText(caller, QStringLiteral("TextRifComAnn"), shown);
    }
  };
  runRecordLaunch(w, l);
}

// Sets neither `confirmed` nor `deliver`, since the window stores its own result. The unique_ptr
// owns the window and has to outlive runRecordLaunch; the unnamed parameters have no effect.
void SeekAF(const QString& code, const QString&, const QString&, qlonglong article, qlonglong,
            bool markup, bool editable) {
  std::unique_ptr<QDialog> form(core::createForm(QStringLiteral("frmSeekAF")));
  auto* p = dynamic_cast<SupplierPricesPicker*>(form.get());
  if (!p) return;
  QDialog* w = form.get();
  const bool management = code == QLatin1String("1");
  RecordLaunch l;
  l.key = QStringLiteral("Duecentoqua");
  l.caption = 940;
  l.database = company("ARTICOLI.mdf");
  l.list = p->DatSeekAF();
  l.sql = QStringLiteral("SELECT * FROM tbArtForn WHERE NUMERO = ") + db::sql::number(article) +
          QStringLiteral(" ORDER BY NOMINATIVO");
  l.beforeOpen = [&](QString&) {
    p->vrf()->setText(code);
    p->vrf1()->setText(QString::number(article));
    p->RicarScon = markup;
    QString format;
    for (ui::MaskEdBox* box : p->priceFields()) core::GestNumDecD(box, format);
    core::GestNumDecD(p->GridSeekAF(), format);
    if (management) {
      // The suppliers added to the list come from the customers' catalog's counterparts.
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      // LIMIT 0 opens DatCF on its table without loading rows. On failure ApriDBAdo has shown its
      // box, hence LaunchEnded and not an ordinary exception, which would bring a second one.
      if (core::ApriDBAdo(w, p->DatCF(), company("CLIENTI.mdf"),
                          QStringLiteral("SELECT CODICE FROM tbClienti LIMIT 0"), cn, rs) != 0)
        throw LaunchEnded();
    }
  };
  l.afterOpen = [&](QString&) {
    ui::ToolBands* bar = p->ActiveBar21();
    if (management) {
      core::callerToolAt(w, QStringLiteral("ActiveBar21"), 5).setCaption(core::DizionMsg(1071));
      core::callerToolAt(w, QStringLiteral("ActiveBar21"), 2).setVisible(false);
      if (!editable) {
        // A read-only article: its suppliers are consulted, never added, removed or confirmed.
        core::callerToolAt(w, QStringLiteral("ActiveBar21"), 0).setVisible(false);
        core::callerToolAt(w, QStringLiteral("ActiveBar21"), 1).setVisible(false);
        p->SiNoMod(false);
      }
      // Comes after SiNoMod(false), so this field ends up enabled for a read-only article too.
      p->MaskEdBox7()->setEnabled(true);
    } else {
      // Other caller codes keep the price-list combo, set to its first entry, and lose the first
      // two tools.
      core::callerToolAt(w, QStringLiteral("ActiveBar21"), 0).setVisible(false);
      core::callerToolAt(w, QStringLiteral("ActiveBar21"), 1).setVisible(false);
      core::callerToolAt(w, QStringLiteral("ActiveBar21"), 2).setListIndex(0);
      p->SiNoMod(false);
    }
    bar->RecalcLayout();
  };
  runRecordLaunch(w, l);
}

}  // namespace pickers
