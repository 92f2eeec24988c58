#pragma once
// The stored import and export layouts that the commercial area reads (tbImEx and its fields
// tbImExx of XIMPOSTAZ).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/values/exportformat.h"

namespace crm {

struct AreaLayoutField {
  QString column;  // CAMPO, trimmed
  int start = 0;   // COLONNA, from 1
  int length = 0;  // LUNGHEZZA
  QString kind;    // TIPOCAMPO, trimmed, upper case
  QVariant integrat;
  core::LayoutField format;
  bool text() const { return kind == QLatin1String("C") || kind == QLatin1String("M"); }
};

struct AreaLayout {
  QString path;  // PATHH, trimmed
  bool delimited = false;
  QString separator;  // SEPCAMPD as stored
  bool apostropheToBlank = false;
  QList<AreaLayoutField> fields;
};

// The layout of table kind `kind` ("U", "N") for `direction` ("I" import, "E" export), its
// fields in SQZ order; no fields when there is none. Throws DbError.
AreaLayout readAreaLayout(const QString& kind, const QString& direction);

}  // namespace crm
