#pragma once
// The tables of other subsystems that a printed document reads and that those subsystems do not
// declare yet, with the columns the print reads.

#include <QList>

#include "platform/db/schema.h"

namespace print {

QList<platform::db::schema::TableDef> neighbourTables();

}  // namespace print
