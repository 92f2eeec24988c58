#pragma once
// The database stand-in's types as a header names them when it only passes them on: the
// connection and recordset pointers, the data control and grid model by pointer, the backend
// and field type as arguments. A window's or procedure's header includes this one instead of
// connection.h or recordset.h, so that it does not pull QtSql into every file that shows a
// window; the file that calls into a connection or recordset includes their own headers.

#include <memory>

namespace platform::db {

class Connection;
class Recordset;
class DataControl;
class RecordsetModel;
class LockRegistry;

enum class Backend;
enum class FieldType;

// The same types as Connection::Ptr and Recordset::Ptr.
using ConnectionPtr = std::shared_ptr<Connection>;
using RecordsetPtr = std::shared_ptr<Recordset>;
using LockRegistryPtr = std::shared_ptr<LockRegistry>;

}  // namespace platform::db
