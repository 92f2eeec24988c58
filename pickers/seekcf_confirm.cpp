#include "pickers/seekcf_confirm.h"

#include <QWidget>
#include <exception>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/caller.h"
#include "core/windows/lookups.h"
#include "docengine/openitems.h"
#include "pickers/frmSeekCF.h"
#include "pickers/seekcf_deliver.h"
#include "pickers/seekcf_header.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

bool cfBlank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Two column values of the counterparty and the document, as numbers when both are.
bool cfDiffers(const QVariant& a, const QVariant& b) {
  bool na = false, nb = false;
  const double x = a.toDouble(&na), y = b.toDouble(&nb);
  if ((na || a.isNull()) && (nb || b.isNull())) return x != y;
  return a.toString().trimmed() != b.toString().trimmed();
}

void cfBox(int message, int style, const QString& tail = QString()) {
  ui::Dialogs::msgBox(core::DizionMsg(message) + tail, style, ui::Dialogs::programTitle());
}

bool cfYes(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo | ui::vbQuestion, ui::Dialogs::programTitle()) ==
         ui::vbYes;
}

// The credit limit of a customer picked for a document whose open items the picker shows:
// an exposure above a positive FIDO asks whether to go on. False: the user said No.
bool creditAccepted(const CFPick& p) {
  if (p.kind != QLatin1String("C") || !p.openItems) return true;
  const double limit = p.S()("FIDO").Value().toDouble();
  if (limit <= 0) return true;
  int mode = 1;
  double deliveryNotes = 0, orders = 0, movements = 0;
  const double exposure = docengine::CalcTotFido(mode, p.S()("CODICE").Value().toLongLong(),
                                                 deliveryNotes, orders, movements);
  if (exposure <= limit) return true;
  return cfYes(core::DizionMsg(996) + QLatin1Char('\n') + core::DizionMsg(3));
}

// The checks of an order or quote against the document it is picked for. False: the pick
// is refused and the picker stays open. The built-in service user is not asked.
bool documentAccepted(const CFPick& p, QWidget* target) {
  if (!(p.is("5") || p.is("6") || p.is("7") || p.is("4000"))) return true;
  if (core::session().NomeUtente.trimmed().compare(QLatin1String("SERVICE"), Qt::CaseInsensitive) ==
      0)
    return true;
  db::Recordset::Ptr h = core::dataControl(target, QStringLiteral("DatMov"))->recordset();
  db::Recordset::Ptr rows = core::dataControl(target, QStringLiteral("DatMovv"))->recordset();
  if (!h || !rows) core::noMember(QStringLiteral("Recordset"));
  db::Recordset& s = p.S();
  const bool hasRows = rows->isOpen() && rows->RecordCount() > 0;
  const bool hasParty = (*h)("CODICE_CF").Value().toLongLong() > 0;
  if (hasRows && hasParty && cfDiffers(s("ALIQCOD").Value(), (*h)("ALIQCOD").Value()))
    cfBox(1007, ui::vbExclamation, QStringLiteral("!"));
  if (s("PRIVATO").Value().toInt() == 0 &&
      s("ISO").Value().toString().trimmed() == QLatin1String("IT") &&
      (cfBlank(s("PART_IVA").Value()) || cfBlank(s("COD_FISC").Value())) &&
      core::session().IsoPaese != QLatin1String("US"))
    cfBox(196, ui::vbExclamation);
  if (!hasParty || !hasRows) return true;
  if (!cfYes(core::DizionMsg(197))) return false;
  int warning = 0;
  if (p.kind == QLatin1String("C") && cfDiffers(s("RICARSCON").Value(), (*h)("RICARSCON").Value()))
    warning = 198;
  if (cfDiffers(s("GESTPART").Value(), (*h)("GESTPART").Value())) warning = 199;
  if (cfDiffers(s("RITENUTA").Value(), (*h)("RITENUTA").Value())) warning = 200;
  if (warning == 0) return true;
  cfBox(warning, ui::vbExclamation);
  return false;
}

QString connectionOf(db::DataControl* data) {
  if (!data) return QString();
  if (db::Recordset::Ptr rs = data->recordset())
    if (db::Connection::Ptr cn = rs->ActiveConnection()) return cn->ConnectionString();
  return data->ConnectionString();
}

int endingOf(CFEnding ending) {
  switch (ending) {
    case CFEnding::Open:
      return kCfStaysOpen;
    case CFEnding::Closed:
      return kCfCloses;
    case CFEnding::Failed:
      return kCfFails;
    case CFEnding::Hidden:
      return kCfHides;
  }
  return kCfStaysOpen;
}

}  // namespace

int cfConfirm(frmSeekCF& picker) {
  const db::Recordset::Ptr list = picker.list();
  if (!list || !list->isOpen() || list->bof() || list->eof()) {
    cfBox(5, ui::vbInformation);
    return kCfStaysOpen;
  }
  CFPick p;
  p.code = picker.callerCode();
  p.kind = picker.kind();
  p.row = list.get();
  for (int i = 0; i < 7; ++i) p.columns << picker.col(i);
  p.otherSite = picker.altraSede();
  p.openItems = picker.scadenzarioEnabled();
  p.currencies = connectionOf(picker.DatValut);
  p.email = picker.DatEmail;
  p.blocked = [&picker] { return picker.VerifSosp(); };
  core::ErrObject err;
  CFEnding ending = CFEnding::Open;
  try {
    const QString key = cfCallerKey(p.code);
    QWidget* target = key.isEmpty() ? nullptr : core::callerWindow(key);
    // A No to the credit warning, or an empty code, closes the picker with nothing written.
    if (!creditAccepted(p)) return kCfFails;
    if (target && !documentAccepted(p, target)) return kCfStaysOpen;
    if (p.col(0).trimmed().isEmpty()) return kCfFails;
    ending = cfDeliver(p, target);
    if (ending == CFEnding::Closed && target) cfConai(p, target);
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  if (err.Number != 0) {
    core::MsgErrore(err);
    return kCfStaysOpen;
  }
  return endingOf(ending);
}

}  // namespace pickers
