#pragma once
// The dictionary numbers that the program's sources hand to the dictionary lookups
// (DizionMsg, DizionCmbBx, ElabLingArt, MonthDayName, DizionMemo): a reading of the sources
// that follows a number from the lookup's argument back to where it is written.
//
// A lookup's argument is followed through
//   - the integer literals it holds (of a conditional, the literals of its two results);
//   - named constants (constexpr int K = 9902) anywhere in the tree;
//   - assignments, initialisers and literal lists of the same name in the same file
//     (message = 417; const int captions[] = {1154, 1155}; for (int m : {1019, 1018}));
//   - the parameter of a function or lambda of the same file: the arguments of its calls, in
//     that file, and anywhere when a header declares the function;
//   - a member (row->caption): its assignments anywhere (s.caption = 1432; .combo1List = 11)
//     and the aggregate initialisers of the structures that declare it, in the files that see
//     those structures ({"Province", 1128, ...});
// each step at most four levels deep. An argument that none of these reaches is reported.
// With LOOKUPSCAN_TRACE set, every number found is printed with the way that led to it.

#include <QList>
#include <QString>
#include <QStringList>

namespace lookupscan {

enum class Kind { Message, List, Memo };

struct Use {
  Kind kind;
  int number;
  QString where;  // the source file (relative to the tree) that writes the number
};

struct Scan {
  QList<Use> uses;
  QStringList unfollowed;  // "file: lookup(argument)" for arguments the reading cannot follow
};

// Reads every .cpp and .h of the program's folders under `root` (the tree without tests,
// data, scripts, benchmarks and build folders).
Scan scanSources(const QString& root);

// The same reading over given sources, by their relative paths (for the reading's own tests).
Scan scanTexts(const QList<std::pair<QString, QString>>& files);

}  // namespace lookupscan
