#pragma once
// The record-bound pickers: launchers that let a window pick one row of a small list that
// belongs to another record and copy it into the caller: another site of the document's
// counterparty (SeekSEDI), a bank of the bank directory (SeekBanche), a town (SeekComune),
// an open job order (SeekCommRif) and a supplier price of an article (SeekAF). The last sale
// prices (ElabArtMgUPV) are in pickers/artmgupv.h.
//
// Each picker is a list window of another area; the launchers reach it through the small
// interfaces below, which those windows implement. A launcher sets the picker's Tag and
// caption, opens its list with the picker as owner, turns one of its tools into the select
// tool, shows it modally and, when the value it set is still there afterwards (the picker
// hides on a confirm and keeps its list on the chosen row; a cancel unloads it, and a
// reloaded picker has lost it), copies the chosen row into the target. The picker is unloaded
// in every case; a picker registered by its launcher gives its key up when it unloads.
//
//   pickers::SeekSEDI(sites, "C", header("CODICE_CF"), true, DatMov->recordset());
//   pickers::SeekComune(towns, DatCF->recordset(), "CAP", "LOCALITA", "PROVINCIA");

#include <QDialog>
#include <QString>

#include "platform/db/fwd.h"

class QLabel;
class QWidget;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class MaskEdBox;
class SSTab;
class ToolBands;
}  // namespace platform::ui

namespace pickers {

// What every record-bound picker is: a window (its Tag property, caption, modal show).
class RecordPicker {
 public:
  virtual ~RecordPicker() = default;
  virtual QDialog* window() = 0;
};

// A counterparty's other sites (frmClientiAS): the sites list, the tab control whose tab 1
// is the detail, and the toolbar (band 0: tool 0 "Nuova Sede", tool 1).
class SitesPicker : public RecordPicker {
 public:
  virtual platform::db::DataControl* DatSedi() = 0;
  virtual platform::ui::SSTab* SSTab1() = 0;
  virtual platform::ui::ToolBands* ActiveBar21() = 0;
};

// The bank directory (frmBanche): the list and the bank's name, ABI and CAB (or RN and
// SWIFT) fields bound to it.
class BanksPicker : public RecordPicker {
 public:
  virtual platform::db::DataControl* DatBanc() = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox4() = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox9() = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox10() = 0;
  virtual platform::ui::SSTab* SSTab1() = 0;
};

// The towns (frmAComun): the list's column list, grid and data control, the search fields,
// the tab control and the toolbar (band 0 tool 0 "Nuovo").
class TownsPicker : public RecordPicker {
 public:
  QString StrAdo0;
  virtual platform::ui::DataGrid* GridCom() = 0;
  virtual platform::db::DataControl* DatCom() = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox1() = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox7() = 0;
  virtual platform::ui::SSTab* SSTab1() = 0;
  virtual platform::ui::ToolBands* ActiveBarPrc() = 0;
};

// The job orders (frmSeekComm): the hidden caller code, the list's column list, Frame1, the
// list of tbCom + year and the toolbar whose tool 2 is the year combo.
class JobOrdersPicker : public RecordPicker {
 public:
  QString StrAdo0;
  virtual QLabel* vrf() = 0;
  virtual QWidget* Frame1() = 0;
  virtual platform::db::DataControl* DatCom() = 0;
  virtual platform::ui::ToolBands* ActiveBar21() = 0;
};

// The supplier prices of an article (frmSeekAF, created by name): caller code and article,
// the markup flag, the read-only switch, the lists, the price fields, the grid and the
// toolbar (tools 0 "Fornitori", 1 "Cancella", 2 the purchase price-list combo, 5 "Conferma
// Listino"). It writes a confirmed price into its caller itself.
class SupplierPricesPicker : public RecordPicker {
 public:
  bool RicarScon = false;
  virtual QLabel* vrf() = 0;
  virtual QLabel* vrf1() = 0;
  virtual void SiNoMod(bool editable) = 0;
  virtual platform::db::DataControl* DatSeekAF() = 0;
  virtual platform::db::DataControl* DatCF() = 0;
  // MaskEdBox3, MaskEdBox4, MaskEdBox85 to MaskEdBox87, MaskEdBox91 to MaskEdBox93.
  virtual QList<platform::ui::MaskEdBox*> priceFields() = 0;
  virtual platform::ui::MaskEdBox* MaskEdBox7() = 0;
  virtual platform::ui::DataGrid* GridSeekAF() = 0;
  virtual platform::ui::ToolBands* ActiveBar21() = 0;
};

// kind "C" (customer sites, tbSediC), "F" (supplier sites, tbSediF) or "A" (customer sites
// for a delivery destination, no target: the chosen site comes back as CODICE + "+" +
// NOMINATIVO). `address` also copies the site's address into the target's other-site block.
QString SeekSEDI(SitesPicker& picker, const QString& kind, qlonglong counterparty, bool address,
                 const platform::db::RecordsetPtr& target);

// mode "1", or "3" for a customer or supplier record; `typed` is the text of the caller's
// bank-name field; the three columns are the data fields of the caller's bank-name, ABI and
// CAB fields (United States, mode 3 and above: the target's RN and SWIFT).
void SeekBanche(BanksPicker& picker, const QString& mode, const QString& typed,
                const platform::db::RecordsetPtr& target, const QString& nameColumn,
                const QString& abiColumn, const QString& cabColumn);

void SeekComune(TownsPicker& picker, const platform::db::RecordsetPtr& target,
                const QString& capColumn, const QString& townColumn, const QString& provinceColumn);
// The same pick for a caller without a record: the chosen town's name, trimmed; empty when
// nothing was chosen.
QString SeekComune(TownsPicker& picker);

// mode "2003" writes RIFCOMM and RIFCOMMANN of the target; other modes the caller's
// TextRifCom and TextRifComAnn.
void SeekCommRif(JobOrdersPicker& picker, const QString& mode, QWidget* caller,
                 const platform::db::RecordsetPtr& target);

// The supplier prices of article `article` for caller code `code` ("1": the article window,
// editable unless `editable` is false, as from a card in view mode; any other code read-only).
// Nothing happens while no frmSeekAF is registered.
void SeekAF(const QString& code, const QString& causalType, const QString& causalCF,
            qlonglong article, qlonglong supplier, bool markup, bool editable = true);

}  // namespace pickers
