// `orbit file query SCREEN --where QUERY [--sort N[-],...]`: the records of a
// file that a query selects, as CSV with a title row, in index order or in
// the order of the sort entries. The query goes through the same checks
// (the same numbered messages) and the same evaluation as on the screens;
// the sort through the same set-up checks.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace orbit {

struct QuerySortField {
  int field = 0;  // a field number as in a query
  bool descending = false;
};

struct FileQueryCommand {
  std::filesystem::path screen;  // host path of the screen file (as for import)
  std::string query;             // as typed after --where; "" selects every record
  std::vector<QuerySortField> sort;
};

// Writes the selected records to `out`; *selected receives their number.
// Returns 0, 1 when the query or sort is refused or the file cannot be
// read (the reason, with its numbered message where there is one, in
// *error), 2 for a screen file that cannot be named.
int RunFileQuery(const FileQueryCommand& command, std::ostream& out, std::string* error,
                 int* selected = nullptr);

// `orbit file query ...`, given the words after "query".
int FileQueryMain(const std::vector<std::string>& args);

}  // namespace orbit
