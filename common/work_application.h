// Work fields of the open application: the application file list that
// DESIGN prepares for the designers and the access name the administration
// records are matched against.
#pragma once

#include <cstdint>
#include <string>

#include "common/table.h"

namespace orbit {

// Most files of one application list.
constexpr int kAppFileCapacity = 100;

struct ApplicationWork {
  // Number of files in the application list; written by DESIGN, read by
  // LAYSUB's look-up, LAYPROC and LAYREL.
  int16_t AppFileCount = 0;
  // Per file k: the master screen that owns the data file (drive, colon,
  // name, 10 characters); written by DESIGN, read by LAYSUB, LAYPROC,
  // LAYREL.
  Table1<std::string, kAppFileCapacity> AppFileNames;
  // Per file k: the entry itself, screen or alternate view (10
  // characters); written by DESIGN, read by LAYPROC and LAYREL.
  Table1<std::string, kAppFileCapacity> AppEntryNames;
  // Per file k: the key field the entry orders the data by, shown after
  // "  by  "; written by DESIGN, read by LAYSUB's look-up and LAYREL.
  Table1<std::string, kAppFileCapacity> AppFileNotes;
  // Access name of the open application (4 characters); copied from
  // AccessName by PANMAIN, matched against administration records by
  // LAYFORM, LAYPROC and LAYREL.
  std::string ApplicationAccessName;
};

}  // namespace orbit
