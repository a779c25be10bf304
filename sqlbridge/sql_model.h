// An application as the way out to SQL sees it: its data files with their
// records and index orders, its derived screens, its multi-file views and
// its registrations, gathered from an installation through the modules
// that own the formats (definition/, datafile/, common/admin_files.h,
// common/relation_file.h). sqlbridge/sql_export.h tells what each becomes
// in SQL.
#pragma once

#include <string>
#include <vector>

#include "common/admin_files.h"
#include "common/runtime.h"
#include "sqlbridge/sql_database.h"

namespace orbit {

// A column made from a data field.
struct SqlField {
  int field = 0;             // entry number in its definition (as in queries)
  std::string name;          // column name
  std::string written_name;  // a numeric field's written-form column
  bool numeric = false;
  int offset = 0;            // 1-based in the record; below 1: no place in it
  int length = 0;
  std::string report_title;  // the title as the report program compares it
};

// The data fields of the definition in the common block (keys and offsets
// numbered), in table order, with the column names the export gives them:
// "_record" and "_position" first, then each field's FieldColumnBase (a
// repeated one followed by " #N"), then each numeric field's written-form
// column. With `all_entries`, data fields without a place in the record
// (a derived screen's) are listed too.
std::vector<SqlField> FieldColumns(const CommonBlock& def, bool all_entries = false);

constexpr const char* kRecordColumn = "_record";
constexpr const char* kPositionColumn = "_position";
constexpr const char* kRegistrationsTable = "orbit_registrations";

// An index of a data file other than its own: a derived screen's.
struct SqlAlternate {
  std::string view;         // the derived screen's name ("CUSTORD")
  std::string column;       // its order's column in the table ("_position_CUSTORD")
  int sort_field = 0;       // index into SqlTable::fields
  std::vector<int> position;  // position[r - 1]: record r's place in that index
};

// One data file.
struct SqlTable {
  std::string name;    // the screen's name, "CUSTOMER"
  std::string screen;  // "C:CUSTOMER"
  std::vector<SqlField> fields;
  std::vector<int> keys;       // key fields, indexes into `fields`
  std::string data;            // the data file's records 1..records
  int record_length = 0;
  int records = 0;
  std::vector<int> position;   // position[r - 1]: record r's place in the index
  std::vector<SqlAlternate> alternates;
  std::vector<bool> written;   // per field: its written-form column is made
};

// A view over one table: a derived screen, or one file of a multi-file
// view.
struct SqlPartField {
  std::string name;
  int source = -1;           // index into the table's fields; -1: no place
  bool numeric = false;
  int length = 0;
  std::string report_title;
  std::string written_name;  // empty unless the source has a written-form column
};
struct SqlPart {
  std::string name;          // the screen's name ("CUSTORD", "ORDERS")
  std::string master;        // the data file's screen as the relation names it
  int table = 0;             // index into SqlApplication::tables
  std::string position;      // the table's column of the part's order
  std::vector<SqlPartField> fields;
};

// One line of a relation: the B file is part `line + 1`.
struct SqlRelationLine {
  int type = 2;
  bool duplicates = false;
  // The row's match value: the first of these fields (part, field) whose
  // part the row holds a record of.
  std::vector<std::pair<int, int>> a_fields;
};
struct SqlMultiView {
  std::string name;
  std::vector<SqlPart> parts;  // the start file, then each line's B file
  std::vector<SqlRelationLine> lines;
};

struct SqlRegistration {
  std::string file;        // "SCREEN.ADM" or "FORM.ADM"
  int record = 0;          // its record number in the file
  AdminRecord admin;
  std::string sql_object;  // the table or view made from it; empty for none
};

struct SqlApplication {
  std::vector<std::string> access_names;
  std::vector<SqlTable> tables;
  std::vector<SqlPart> views;  // derived screens
  std::vector<SqlMultiView> multi_views;
  std::vector<SqlRegistration> registrations;
  std::vector<std::string> notes;  // what was left out, and why
};

// Gathers the applications of `access_name` (every application of
// SCREEN.ADM when empty) from the installation of `rt` (its drives; the
// common block's AdminDrive, WorkDirectory and DataDriveLetter). The
// common block is as before afterwards. Returns 0, or 1 with the reason.
int GatherApplication(Runtime& rt, const std::string& access_name, SqlApplication* app,
                      std::string* error);

}  // namespace orbit
