#include "docdialogs/addresssets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "core/data/query.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/forms.h"
#include "docdialogs/addressdialog.h"
#include "docdialogs/dialogdriver.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace docdialogs {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

const QString kThreeBlanks = QStringLiteral("   ");

// A column of the current row, or a null value when the record has no such column.
QVariant columnOf(db::Recordset& rs, const QString& name) {
  if (!rs.fields().contains(name)) return QVariant();
  return rs.field(name).Value();
}

bool isNullValue(const QVariant& v) { return v.isNull() || !v.isValid(); }

// The trimmed value, or three blanks when it is null: the block keeps the place of a number
// that is missing before the one that follows it.
QString trimmedOrBlanks(const QVariant& v) {
  return isNullValue(v) ? kThreeBlanks : v.toString().trimmed();
}

// The first number followed by "-" and the second one, when the second is there.
QString pairOf(const QVariant& first, const QVariant& second, bool withSecond) {
  QString text = trimmedOrBlanks(first);
  if (withSecond && !isNullValue(second) && !second.toString().trimmed().isEmpty())
    text += QLatin1Char('-') + second.toString().trimmed();
  return text;
}

bool isMasterCode(int type) { return type == 50 || type == 51 || type == 52 || type == 609; }

// The table of a master record, named in Combo4's Tag for the dialog's duplicate checks.
QString masterTable(int type) {
  switch (type) {
    case 50:
      return QStringLiteral("tbClienti");
    case 51:
      return QStringLiteral("tbFornitori");
    case 52:
      return QStringLiteral("tbAgenti");
    case 609:
      return QStringLiteral("tbX");
    default:
      return QString();
  }
}

// The Tag and caption of each set code.
struct SetRole {
  QString set;
  QString tag;  // empty: the dialog keeps its Tag
  int caption;  // dictionary message
};

const SetRole* roleOf(const QString& set) {
  static const SetRole roles[] = {
      {QStringLiteral("0"), kMainAddressTag, 1245},
      {QStringLiteral("00"), kMainAddressTag, 1245},
      {QStringLiteral("2"), QStringLiteral("Caricatore o Proprietario Merce"), 1243},
      {QStringLiteral("3"), kOtherDestinationTag, 1244},
  };
  for (const SetRole& r : roles)
    if (r.set == set) return &r;
  return nullptr;
}

}  // namespace

void VisNominativo(db::DataControl* data, QPlainTextEdit* box, int width, const QString& suffix,
                   const QString& code) {
  if (!box) return;
  QString block;
  core::runProcedure(QStringLiteral("Sect. VisNominativo()"), [&] {
    box->clear();
    db::RecordsetPtr rs = data ? data->recordset() : db::RecordsetPtr();
    if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) return;
    const bool master = suffix.startsWith(QLatin1Char('*'));
    const QString rest = master ? suffix.mid(1) : suffix;
    const bool contract = code == QLatin1String("600");
    const bool header600 = contract || code == QLatin1String("602");
    auto name = [&](const char* masterName, const char* headerName) -> QString {
      return QLatin1String(master ? masterName : headerName) + rest;
    };
    auto cut = [width](const QString& text) { return text.left(width); };
    const QVariant nominativo = columnOf(*rs, name("NOMINATIVO", "NOMIN_CF"));
    if (!isNullValue(nominativo)) {
      block = cut(nominativo.toString());
      box->setPlainText(block);
    }
    const QVariant address = columnOf(*rs, name("INDIRIZZO", "INDIRIZ_CF"));
    if (!isNullValue(address)) {
      block += QLatin1Char('\n') + cut(address.toString());
      box->setPlainText(block);
    }
    QString town;
    const QVariant cap = columnOf(*rs, name("CAP", "CAP_CF"));
    const QVariant locality = columnOf(*rs, name("LOCALITA", "LOCALIT_CF"));
    const QVariant province = columnOf(*rs, name("PROVINCIA", "PROVINC_CF"));
    if (!isNullValue(cap)) town += cap.toString().trimmed();
    if (!isNullValue(locality)) town += QLatin1Char(' ') + locality.toString().trimmed();
    if (!isNullValue(province))
      town += QStringLiteral(" (") + province.toString().trimmed() + QLatin1Char(')');
    block += QLatin1Char('\n') + cut(town);
    box->setPlainText(block);
    // Contact planning and the document headers (contracts and activity reports excepted)
    // show the address only; so does a block without a town line.
    if (code == QLatin1String("611") || (!master && !header600) || town.trimmed().isEmpty()) return;
    auto line = [&](const QString& text) {
      if (text.trimmed().isEmpty()) return;
      block += QLatin1Char('\n') + cut(text);
      box->setPlainText(block);
    };
    const QString vatColumn =
        header600 ? QStringLiteral("PARTIVA_CF") + rest : QStringLiteral("PART_IVA");
    QString vat = trimmedOrBlanks(columnOf(*rs, vatColumn));
    if (!header600) {
      const QVariant taxCode = columnOf(*rs, QStringLiteral("COD_FISC"));
      if (!isNullValue(taxCode) && !taxCode.toString().trimmed().isEmpty())
        vat += QLatin1Char('-') + taxCode.toString().trimmed();
    }
    line(vat);
    if (header600 && !(contract && rest != QLatin1String("1"))) return;
    // Agents, contracts and commercial contacts keep one telephone and one fax number.
    const bool second = code != QLatin1String("52") && !contract && code != QLatin1String("609");
    const QString phones = pairOf(columnOf(*rs, QStringLiteral("TELEFONO")),
                                  columnOf(*rs, QStringLiteral("TELEFONOO")), second);
    if (!phones.trimmed().isEmpty()) line(core::DizionMsg(1122) + QLatin1Char(' ') + phones);
    const QString faxes =
        pairOf(columnOf(*rs, QStringLiteral("FAX")), columnOf(*rs, QStringLiteral("FAXX")), second);
    if (!faxes.trimmed().isEmpty()) line(QStringLiteral("      ") + faxes);
  });
}

namespace {

// Binds `w` to `column` of the dialog's record, enabled with `flag` (disabled without a
// column).
void bindTo(AddressDialog& d, QWidget* w, const QString& column, bool flag) {
  core::SettaDataField(w, column, flag, d.DatMov());
}

void unbind(AddressDialog& d, QWidget* w) { bindTo(d, w, QString(), false); }

bool hasBoundColumn(QWidget* w) {
  const ui::FieldBinding* b = ui::FieldBinding::of(w);
  return b && !b->DataField().isEmpty();
}

// A document header's set: the counterparty (empty set), the second address ("1"), the second
// party ("2").
void bindHeaderSet(AddressDialog& d, int type, const QString& set, bool flag) {
  const bool jobOrder = type == 3000 || type == 3001;
  if (jobOrder && set.isEmpty()) {
    bindTo(d, d.MaskEdBox53, QStringLiteral("NOMIN_CF0"), true);
    d.MaskEdBox53->setReadOnly(true);
  } else {
    unbind(d, d.MaskEdBox53);
  }
  bindTo(d, d.Check1, QStringLiteral("SEDEAMM"), flag);
  unbind(d, d.Combo4);
  unbind(d, d.MaskEdBox5);
  if (set == QLatin1String("1") && type != 600) {
    d.Combo4->setVisible(false);
    d.Check1->setVisible(true);
  }
  // The numbers of the set: a header keeps no second telephone or fax, nor the second
  // address's columns the dialog is designed with.
  for (QWidget* w : {static_cast<QWidget*>(d.Text1), static_cast<QWidget*>(d.Text2),
                     static_cast<QWidget*>(d.Text5)})
    unbind(d, w);
  static const int ownParty[] = {5, 6, 7, 4000, 3000, 3001, 600, 602};
  const bool own = set.isEmpty() &&
                   std::find(std::begin(ownParty), std::end(ownParty), type) != std::end(ownParty);
  if (own) {
    bindTo(d, d.Text3, QStringLiteral("PERS_RIF"), flag);
    bindTo(d, d.Text6, QStringLiteral("FAX"), flag);
    if (type == 600 || jobOrder) bindTo(d, d.Text5, QStringLiteral("TELEFONO"), flag);
  } else {
    unbind(d, d.Text3);
    unbind(d, d.Text6);
  }
  if (set == QLatin1String("2")) {
    bindTo(d, d.Text5, QStringLiteral("TELEFONO_CF2"), flag);
    d.Command2->setVisible(true);
  }
  d.Command1->setEnabled(flag);
  bindTo(d, d.MaskEdBox16, QStringLiteral("NOMIN_CF") + set, flag);
  d.MaskEdBox16->setReadOnly(!(type == 3000 && flag));
  const std::pair<QWidget*, const char*> columns[] = {{d.MaskEdBox17, "INDIRIZ_CF"},
                                                      {d.MaskEdBox20, "CAP_CF"},
                                                      {d.MaskEdBox18, "LOCALIT_CF"},
                                                      {d.MaskEdBox19, "PROVINC_CF"},
                                                      {d.MaskEdBox8, "PARTIVA_CF"}};
  for (const auto& [w, column] : columns) bindTo(d, w, QLatin1String(column) + set, flag);
}

// The main address of a master record.
void bindMainAddress(AddressDialog& d, int type, bool nameEditable, bool flag) {
  bindTo(d, d.MaskEdBox16, QStringLiteral("NOMINATIVO"), flag && nameEditable);
  d.MaskEdBox16->setReadOnly(!nameEditable);
  if (type == 52) {
    unbind(d, d.MaskEdBox53);
  } else {
    bindTo(d, d.MaskEdBox53, QStringLiteral("NOMINATIVOO"), flag);
    d.MaskEdBox53->setReadOnly(true);
  }
  const std::pair<QWidget*, const char*> columns[] = {
      {d.MaskEdBox17, "INDIRIZZO"}, {d.MaskEdBox20, "CAP"}, {d.MaskEdBox18, "LOCALITA"},
      {d.MaskEdBox19, "PROVINCIA"}, {d.Text5, "TELEFONO"},  {d.Text6, "FAX"}};
  for (const auto& [w, column] : columns) bindTo(d, w, QLatin1String(column), flag);
  if (type != 52 && type != 609) {
    bindTo(d, d.Text1, QStringLiteral("TELEFONOO"), flag);
    bindTo(d, d.Text2, QStringLiteral("FAXX"), flag);
    d.Text1->setMaxLength(50);
    d.Text2->setMaxLength(50);
  }
  if (type == 52)
    unbind(d, d.Text3);
  else
    bindTo(d, d.Text3, QStringLiteral("PERS_RIF"), flag);
  unbind(d, d.Combo4);
  d.Combo4->setVisible(false);
  d.Label1->setVisible(false);
  d.Text1->setVisible(true);
  d.Text2->setVisible(true);
}

}  // namespace

void VisAltreSedi(int& type, QString& set, db::DataControl* data, db::DataControl* second,
                  bool& enabled) {
  Q_UNUSED(second);
  QWidget* owner = data ? qobject_cast<QWidget*>(data->parent()) : nullptr;
  QPointer<QDialog> form = core::createForm(QStringLiteral("frmClientiSA"), owner);
  if (!form) return;
  auto* d = dynamic_cast<AddressDialog*>(form.data());
  if (!d) {
    delete form;
    return;
  }
  ui::setHourglass();
  try {
    d->setWindowTitle(core::DizionMsg(1429));
    bool nameEditable = false;
    if (const SetRole* role = roleOf(set)) {
      d->setTag(role->tag);
      d->setWindowTitle(core::DizionMsg(role->caption));
    } else if (set == QLatin1String("1") && type == 600) {
      d->setTag(QStringLiteral("Utilizzatore"));
      d->setWindowTitle(core::DizionMsg(1242));
    }
    if (set == QLatin1String("00")) {
      nameEditable = true;
      set = QStringLiteral("0");
    } else if (set == QLatin1String("3")) {
      set = QStringLiteral("2");
    }
    const bool master = isMasterCode(type);
    if (set == QLatin1String("0") && master) d->setTableTag(masterTable(type));
    if (type == 3000 || type == 3001) d->setTableTag(QStringLiteral("tbCom"));

    db::RecordsetPtr rs = data ? data->recordset() : db::RecordsetPtr();
    const bool shownRow = rs && rs->isOpen() && !rs->eof() && !rs->bof();
    if (!master) {
      // A fulfilled document is read-only; receipts and contracts stay editable.
      if (type != 60 && type != 600 && shownRow &&
          columnOf(*rs, QStringLiteral("RUNDOC")).toString().trimmed() == QLatin1String("1"))
        enabled = false;
      bindHeaderSet(*d, type, set, enabled);
    } else if (set == QLatin1String("0")) {
      bindMainAddress(*d, type, nameEditable, enabled);
    } else {
      // The second address keeps the dialog's own bindings; a read-only dialog edits no name.
      d->MaskEdBox16->setEnabled(enabled);
      d->MaskEdBox53->setEnabled(enabled);
    }
    // The dialog shows the caller's own record: every change is made in the caller's recordset.
    d->DatMov()->setRecordset(rs);
    ui::DoEvents();
    if (!master && enabled) {
      const QString name = d->MaskEdBox16->text().trimmed();
      d->MaskEdBox16->setEnabled(!set.isEmpty() || name.isEmpty());
    }
    // The enabling pass: a box without a column has nothing to edit.
    sweep(d, enabled, [](const QString& n) {
      return n.startsWith(QLatin1String("Dat"), Qt::CaseInsensitive) ||
             n.startsWith(QLatin1String("Label"), Qt::CaseInsensitive) ||
             n.compare(QLatin1String("MaskEdBox16"), Qt::CaseInsensitive) == 0 ||
             n.compare(QLatin1String("MaskEdBox53"), Qt::CaseInsensitive) == 0 ||
             n == QLatin1String("vrf");
    });
    if (enabled) {
      for (QWidget* w : d->findChildren<QWidget*>()) {
        if (w->parentWidget() != d || w == d->MaskEdBox16 || w == d->MaskEdBox53) continue;
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) &&
            w->objectName() != QLatin1String("vrf") && !hasBoundColumn(w))
          w->setEnabled(false);
      }
    }
    // The town picker needs the towns window.
    if (!core::isFormRegistered(QStringLiteral("frmAComun"))) d->Command1->setEnabled(false);
    // The name-change tool: only where a name may be changed.
    if (ui::Tool* tool = d->toolBand()->tool(kNameChangeTool)) {
      const bool hide =
          !enabled || (!set.isEmpty() && set != QLatin1String("0")) || (set.isEmpty() && master);
      if (hide) tool->setVisible(false);
      d->ActiveBar31()->RecalcLayout();
    }
    if (set.isEmpty()) {
      const bool holder = type == 600 || type == 602;
      d->setTag(holder ? QStringLiteral("Intestatario") : QStringLiteral("Sede Legale"));
      d->setWindowTitle(core::DizionMsg(holder ? 791 : 1245));
      if (type != 50 && type != 51) d->MaskEdBox16->setEnabled(false);
    }
    ui::restorePointer();
    d->showModal();
  } catch (const std::exception& e) {
    ui::restorePointer();
    core::MsgErrore(core::ErrObject::from(e));
  }
  ui::restorePointer();
  if (form) {
    d->unloadDialog();
    delete form;
  }
}

}  // namespace docdialogs
