#pragma once
// The customer orders' window as the source of a conversion: its header and rows data
// controls on the order's recordsets, its caption, mode text and document type.

#include <QString>

#include "docengine/conversion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"

namespace testsupport {

struct CustomerOrderSource {
  CustomerOrderSource(const platform::db::RecordsetPtr& head,
                      const platform::db::RecordsetPtr& rows) {
    movData.setRecordset(head);
    movvData.setRecordset(rows);
    source.DatMov = &movData;
    source.DatMovv = &movvData;
    source.Caption = QStringLiteral("Ordini Clienti");
    source.Tag = QStringLiteral("Ordini Cliente");
    source.vrf = QStringLiteral("6");
  }
  CustomerOrderSource(const CustomerOrderSource&) = delete;
  CustomerOrderSource& operator=(const CustomerOrderSource&) = delete;

  platform::db::DataControl movData, movvData;
  docengine::ConversionSource source;
};

}  // namespace testsupport
