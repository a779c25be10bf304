// The way out to SQL: an application of an installation written into an
// SQLite or PostgreSQL database, or as a script of SQL text that the
// sqlite3 shell and psql both read; and the rows of a table read back for
// an import into a screen's family. `orbit sql` (tools/sql_tool.h) and the
// utilities call these routines.
//
// What an export makes (this module owns the layout):
//
//   a table per data file, named after its screen ("CUSTOMER"):
//     "_record"    INTEGER  the record number in the data file (1, 2, ...)
//     "_position"  INTEGER  the record's place in the file's index order
//     "_position_V" INTEGER for each derived screen V with an index of its
//                  own: the record's place in that index
//     one column per data field, in field order, named after its title
//     (FieldColumns, sqlbridge/sql_model.h); NUMERIC for a numeric edit
//     type (Q, I, $), TEXT otherwise. Values are as data entry shows them
//     (trailing blanks dropped; the PC character set as UTF-8); an empty
//     field is NULL.
//     "TITLE (as written)" TEXT for a numeric field whose written form is,
//     for some record, not the plain form of its number ("19.90", "007",
//     "1-2"): that written form, NULL where it is the plain one
//     (sqlbridge/sql_text.h).
//   an index "NAME key" on the key fields, in field order, and "V key" for
//   each derived screen V with an index of its own: its sort field, then
//   the other key fields;
//   a view per derived screen, named after it: "_record", "_position" (its
//   index order), its data fields under its own titles (NULL for a field
//   without a place in the record), in its order;
//   a view per multi-file view of the relation files (SCREEN.ADM kind
//   "DB"), named after it, with the rows the report program makes of it
//   (siblings/rptmain/multi_view.h), in its order: "_position", then per
//   file "FILE._record" and "FILE.TITLE" for each of its data fields (and
//   written forms where the table keeps them). The seven match types and
//   the duplicates flag follow the relation file's table (RuleOfType); a
//   row and a B record match when the field titled like the B file's key
//   (in the first of the line's A files that the row holds) has the key's
//   length and its written form equals the key's.
//   the table "orbit_registrations": the application's records of
//   SCREEN.ADM and FORM.ADM (file, record number, the seven fields of a
//   record trimmed, and the table or view made from it); an export
//   replaces the rows of its access names.
//
// An export replaces the tables and views of its names (DROP ... IF EXISTS
// first) in one transaction: a failed export leaves the database as it
// was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/runtime.h"
#include "sqlbridge/sql_database.h"

namespace orbit {

struct SqlExportOptions {
  std::string access_name;  // the application; empty: every one of SCREEN.ADM
  int busy_ms = 2000;       // how long SQLite waits for another writer
  // Told of each table and view as it is written ("CUSTOMER: 300 records").
  std::function<void(const std::string&)> progress;
};

struct SqlExportSummary {
  std::vector<std::string> access_names;
  int tables = 0, records = 0, views = 0, multi_views = 0, registrations = 0;
  std::vector<std::string> notes;  // views left out, and why
};

// Exports the application(s) of the installation of `rt` (its drives, and
// the common block's AdminDrive, WorkDirectory and DataDriveLetter; the
// common block is as before afterwards). Returns 0, or 1 with the reason
// in *error, nothing written.
int ExportApplication(Runtime& rt, const SqlTarget& target, const SqlExportOptions& options,
                      SqlExportSummary* summary, std::string* error);

// The rows of a table or view for the import into the family of the
// definition in `def` (keys and offsets numbered): its columns matched to
// the data fields by the names an export gives them (FieldColumns; the
// case of letters aside), one UTF-8 text per data field in table order,
// numbers in their written forms (WrittenFormOf), NULL as "". The rows
// come in the order of "_record" when the table has it (so that an
// exported file comes back with its records in their order), else as the
// database gives them. Columns "_position..." are left aside. Returns 0,
// or 1 with the reason: the table is missing, a column matches no field, a
// field has no column.
struct SqlRows {
  std::vector<std::string> titles;  // the data fields' columns, in table order
  std::vector<std::vector<std::string>> rows;
};
int ReadSqlRows(const CommonBlock& def, const SqlTarget& source, const std::string& table,
                int busy_ms, SqlRows* out, std::string* error);

}  // namespace orbit
