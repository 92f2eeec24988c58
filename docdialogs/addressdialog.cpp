/*
 * Keeps the two Tag strings as dynamic Qt properties, one on the dialog and one on Combo4.
 */
#include "docdialogs/addressdialog.h"

#include <QComboBox>
#include <QVariant>

namespace docdialogs {

AddressDialog::AddressDialog(QWidget* parent, const QString& name, const QString& caption,
                             const WaysOut& ways, const QStringList& tools)
    : HeaderDialog(parent, name, caption, ways, tools) {}

AddressDialog::~AddressDialog() = default;

QString AddressDialog::Tag() const { return property("Tag").toString(); }

void AddressDialog::setTag(const QString& tag) { setProperty("Tag", tag); }

QString AddressDialog::tableTag() const {
  // Combo4 is null until a concrete dialog makes it; until then this reads as empty and
  // setTableTag drops its value.
  return Combo4 ? Combo4->property("Tag").toString() : QString();
}

void AddressDialog::setTableTag(const QString& table) {
  if (Combo4) Combo4->setProperty("Tag", table);
}

}  // namespace docdialogs
