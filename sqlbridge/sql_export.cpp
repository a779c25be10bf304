/*
 * Writes an application's gathered tables, views and registrations into an SQL database, and reads
 * the rows of a table or view back as the field values of a screen. The export builds its
 * statements as text and passes them to one SqlWriter in a fixed order: old views and tables
 * dropped, tables filled and then indexed, views created over them, registrations replaced, Commit
 * last. ColumnsOf and RowCells must agree on one column order, since cells reach the writer by
 * position alone. Reading back instead matches columns to fields by name, so their order in the
 * table does not matter.
 */
#include "sqlbridge/sql_export.h"

#include <algorithm>
#include <future>

#include "common/relation_file.h"
#include "common/text.h"
#include "definition/definition.h"
#include "platform/cp437.h"
#include "sqlbridge/sql_model.h"

namespace orbit {

namespace {

std::string Q(std::string_view name) { return QuoteIdentifier(name); }

bool PlainAscii(std::string_view codes) {
  // Bytes from 0x80 up fail this test whether char is signed (they are negative, so below 0x20) or
  // unsigned (above 0x7E).
  for (char c : codes)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// PC text as UTF-8; printable ASCII stays as it is.
std::string Utf8(std::string_view codes) {
  return PlainAscii(codes) ? std::string(codes) : Cp437ToUtf8(codes);
}

// A cell holding PC text as UTF-8: printable ASCII in place (the record
// outlives the row's writing), anything else converted.
void SetText(SqlCell& c, std::string_view codes) {
  c.kind = SqlCell::kText;
  if (PlainAscii(codes)) {
    c.ref = codes;
  } else {
    // Cells are reused from row to row, so an earlier row's view has to be cleared when the
    // converted text is the value. Callers pass only non-empty codes; an empty field becomes a
    // NULL cell before it gets here.
    c.ref = {};
    c.text = Cp437ToUtf8(codes);
  }
}

// ---- tables -------------------------------------------------------------------

struct TableColumns {
  std::vector<std::string> names;  // quoted
  std::vector<SqlType> types;
};

// Fixes the column order: record number, position, one position per alternate, one value column
// per field, and last the written-form columns of the fields that keep one. RowCells fills its
// cells in the same sequence, so a column added here needs its cell at the same place there.
TableColumns ColumnsOf(const SqlTable& t) {
  TableColumns c;
  auto add = [&](const std::string& name, SqlType type) {
    c.names.push_back(Q(name));
    c.types.push_back(type);
  };
  add(kRecordColumn, SqlType::kInteger);
  add(kPositionColumn, SqlType::kInteger);
  for (const SqlAlternate& a : t.alternates) add(a.column, SqlType::kInteger);
  for (const SqlField& f : t.fields) add(f.name, f.numeric ? SqlType::kNumeric : SqlType::kText);
  for (size_t k = 0; k < t.fields.size(); ++k)
    if (t.written[k]) add(t.fields[k].written_name, SqlType::kText);
  return c;
}

std::string CreateTable(const SqlTable& t) {
  const TableColumns c = ColumnsOf(t);
  std::string sql = "CREATE TABLE " + Q(t.name) + " (";
  for (size_t i = 0; i < c.names.size(); ++i)
    sql += (i ? ", " : "") + c.names[i] + " " + SqlTypeName(c.types[i]);
  return sql + ")";
}

// The cells of record r (1-based) in the order of ColumnsOf; the cells'
// texts keep their room from record to record.
void RowCells(const SqlTable& t, int r, std::vector<SqlCell>& cells) {
  size_t n = 0;
  // Hands out the next cell, growing the vector only when a row is wider than those before it. The
  // reference is good only until the next call, which may reallocate the vector.
  auto next = [&]() -> SqlCell& {
    if (n == cells.size()) cells.emplace_back();
    return cells[n++];
  };
  auto integer = [&](int64_t v) {
    SqlCell& c = next();
    c.kind = SqlCell::kInteger;
    c.integer = v;
  };
  integer(r);
  integer(t.position[static_cast<size_t>(r - 1)]);
  for (const SqlAlternate& a : t.alternates) integer(a.position[static_cast<size_t>(r - 1)]);
  // Records lie end to end in t.data without separators: with a record length of 40, record 3 is
  // the 40 bytes from offset 80. The view points into t.data, and so do the cells made from it, so
  // the table must stay unchanged until the row is written.
  const std::string_view record =
      std::string_view(t.data).substr(static_cast<size_t>(r - 1) * static_cast<size_t>(t.record_length),
                                      static_cast<size_t>(t.record_length));
  auto value = [&](const SqlField& f) {
    // Field offsets count from 1, so a field at offset 1 starts at byte 0 of the record. Trimming
    // makes a field of nothing but blanks or NULs empty, which both loops below turn into NULL.
    return WithoutTrailingBlanksOrNulsView(
        record.substr(static_cast<size_t>(f.offset - 1), static_cast<size_t>(f.length)));
  };
  WrittenNumber w;
  for (const SqlField& f : t.fields) {
    const std::string_view v = value(f);
    SqlCell& c = next();
    // Blank fields, and numeric fields whose content is not a number, become NULL in the value
    // column, since a numeric column could not take such text. Where the table keeps a written
    // form for the field, the loop further down still stores the original characters.
    const NumberForm form = f.numeric && !v.empty() ? ClassifyNumber(v) : NumberForm::kNone;
    if (v.empty() || (f.numeric && form == NumberForm::kNone)) {
      c.kind = SqlCell::kNull;
    } else if (!f.numeric || form == NumberForm::kPlain) {
      SetText(c, v);  // a plain number is its own normalized form
    } else {
      ReadWrittenNumber(v, &w);
      c.kind = SqlCell::kText;
      c.ref = {};
      // Swapping avoids copying the normalized number: the cell takes its buffer and w is left
      // with the cell's old one.
      c.text.swap(w.normalized);
    }
  }
  for (size_t k = 0; k < t.fields.size(); ++k) {
    if (!t.written[k]) continue;
    const std::string_view v = value(t.fields[k]);
    SqlCell& c = next();
    // The written column is filled only when it says more than the value column. NULL here
    // therefore means that the value's own text is the written form, or that the field is blank;
    // Comparable relies on this with its COALESCE.
    if (v.empty() || ClassifyNumber(v) == NumberForm::kPlain) c.kind = SqlCell::kNull;
    else SetText(c, v);
  }
  // The caller reuses one vector for all tables, so cells left over from a wider table are cut off
  // here.
  cells.resize(n);
}

// Field numbers are 0-based places in t.fields. An alternate's index starts with its sort field
// and goes on with the key fields, leaving out the sort field if it is one of them: keys {0, 1}
// with sort field 1 give the columns {1, 0}.
std::vector<std::string> CreateIndexes(const SqlTable& t) {
  std::vector<std::string> out;
  auto index = [&](const std::string& name, const std::vector<int>& fields) {
    std::string sql = "CREATE INDEX " + Q(name) + " ON " + Q(t.name) + " (";
    for (size_t i = 0; i < fields.size(); ++i)
      sql += (i ? ", " : "") + Q(t.fields[static_cast<size_t>(fields[i])].name);
    out.push_back(sql + ")");
  };
  if (!t.keys.empty()) index(t.name + " key", t.keys);
  for (const SqlAlternate& a : t.alternates) {
    std::vector<int> fields = {a.sort_field};
    for (int k : t.keys)
      if (k != a.sort_field) fields.push_back(k);
    index(a.view + " key", fields);
  }
  return out;
}

// ---- parts: derived screens and the files of a multi-file view ----------------

// A column of a part over the table aliased `t`.
struct PartColumn {
  std::string name;  // the part's own
  std::string expr;  // over the table
  SqlType type = SqlType::kText;
};

// Returns one value column per field first, then the written-form columns, so the value of field f
// is at index f. CreateMultiView depends on that. A field without a source in the table still gets
// a column, a typed NULL, so the numbering has no gaps.
std::vector<PartColumn> PartColumns(const SqlApplication& app, const SqlPart& p) {
  const SqlTable& t = app.tables[static_cast<size_t>(p.table)];
  std::vector<PartColumn> cols;
  std::vector<PartColumn> written;
  for (const SqlPartField& f : p.fields) {
    if (f.source < 0) {
      cols.push_back({f.name, "CAST(NULL AS TEXT)", SqlType::kText});
      continue;
    }
    const SqlField& s = t.fields[static_cast<size_t>(f.source)];
    cols.push_back({f.name, "t." + Q(s.name), s.numeric ? SqlType::kNumeric : SqlType::kText});
    if (!f.written_name.empty()) written.push_back({f.written_name, "t." + Q(s.written_name), SqlType::kText});
  }
  cols.insert(cols.end(), written.begin(), written.end());
  return cols;
}

// The part's order: its index's positions, then records without one.
std::string PartOrder(const SqlPart& p) {
  // The IS NULL term sorts false before true and so puts missing positions last in both databases;
  // by default SQLite sorts NULLs first in ascending order and PostgreSQL last. The record number
  // settles ties, so that ROW_NUMBER over this order gives the same result each time.
  const std::string pos = "t." + Q(p.position);
  return pos + " IS NULL, " + pos + ", t." + Q(kRecordColumn);
}

std::string CreateDerivedView(const SqlApplication& app, const SqlPart& v) {
  std::string sql = "CREATE VIEW " + Q(v.name) + " AS SELECT t." + Q(kRecordColumn) + " AS " +
                    Q(kRecordColumn) + ", t." + Q(v.position) + " AS " + Q(kPositionColumn);
  for (const PartColumn& c : PartColumns(app, v)) sql += ", " + c.expr + " AS " + Q(c.name);
  return sql + " FROM " + Q(app.tables[static_cast<size_t>(v.table)].name) + " t ORDER BY " + PartOrder(v);
}

// ---- multi-file views -----------------------------------------------------------

// The text a field is compared by: a number's written form (the kept one,
// else the number's text), a text as it is.
std::string Comparable(const std::string& alias, const std::string& value, const std::string& written,
                       bool numeric) {
  if (!numeric) return alias + "." + Q(value);
  // With alias x, value c0_1 and written form c0_3 the result is COALESCE(x."c0_3", CAST(x."c0_1"
  // AS TEXT)). Numbers are thus matched by their characters: two ways of writing one value do not
  // match.
  const std::string as_text = "CAST(" + alias + "." + Q(value) + " AS TEXT)";
  return written.empty() ? as_text : "COALESCE(" + alias + "." + Q(written) + ", " + as_text + ")";
}

// The view, as common table expressions: s0 the start file's rows in its
// order; for line j, a<j> the rows so far with their match value "_m",
// b<j> the B file's records in its order with their key "_k" (c<j> the
// first of each key), s<j> the combined rows, numbered in the report
// program's order (each row with its matches in B order, or alone; then
// the B records alone).
std::string CreateMultiView(const SqlApplication& app, const SqlMultiView& mv) {
  struct Inner {
    std::string name;
    SqlType type;
  };
  // Per part: its inner columns, in the order of PartColumns with the
  // record number first.
  std::vector<std::vector<Inner>> inner;
  std::vector<std::vector<PartColumn>> part_cols;
  std::vector<std::vector<std::string>> field_inner;  // [part][field]: value's inner name
  std::vector<std::vector<std::string>> written_inner;
  for (size_t p = 0; p < mv.parts.size(); ++p) {
    part_cols.push_back(PartColumns(app, mv.parts[p]));
    // Inner names carry the part's number, as in r1, c1_0 and c1_1, so columns of different parts
    // stay apart when rows are combined, even if the same file occurs twice. The record number
    // also serves as the mark of presence: it is NULL where a combined row holds no record of that
    // part.
    std::vector<Inner> in = {{"r" + std::to_string(p), SqlType::kInteger}};
    for (size_t k = 0; k < part_cols[p].size(); ++k)
      in.push_back({"c" + std::to_string(p) + "_" + std::to_string(k), part_cols[p][k].type});
    inner.push_back(in);
    std::vector<std::string> fi, wi;
    // Written-form columns follow the value columns, so w starts after the last value. With three
    // fields of which the first and third keep a written form, these are in[4] and in[5], and the
    // second field gets an empty name. The condition below has to stay the same as the one in
    // PartColumns, or w would point at the wrong column.
    size_t w = mv.parts[p].fields.size();
    for (size_t f = 0; f < mv.parts[p].fields.size(); ++f) {
      fi.push_back(in[f + 1].name);
      const SqlPartField& pf = mv.parts[p].fields[f];
      wi.push_back(pf.source >= 0 && !pf.written_name.empty() ? in[1 + w++].name : std::string());
    }
    field_inner.push_back(fi);
    written_inner.push_back(wi);
  }
  auto part_select = [&](size_t p) {
    std::string s = "t." + Q(kRecordColumn) + " AS " + Q(inner[p][0].name);
    for (size_t k = 0; k < part_cols[p].size(); ++k) s += ", " + part_cols[p][k].expr + " AS " + Q(inner[p][k + 1].name);
    return s;
  };
  auto table_of = [&](size_t p) { return Q(app.tables[static_cast<size_t>(mv.parts[p].table)].name); };
  // UNION ALL pairs columns by position, so this must list the same columns in the same order as
  // from() does. The casts give the NULLs the types of the columns they stand in for, which
  // PostgreSQL needs to combine the branches.
  auto nulls = [&](size_t p) {
    std::string s;
    for (const Inner& c : inner[p]) s += ", CAST(NULL AS " + std::string(SqlTypeName(c.type)) + ") AS " + Q(c.name);
    return s;
  };
  auto from = [&](const std::string& alias, size_t p) {
    std::string s;
    for (const Inner& c : inner[p]) s += ", " + alias + "." + Q(c.name);
    return s;
  };
  auto field_numeric = [&](size_t p, size_t f) {
    const SqlPartField& pf = mv.parts[p].fields[f];
    return pf.source >= 0 && pf.numeric;
  };

  std::string sql = "CREATE VIEW " + Q(mv.name) + " AS WITH " + Q("s0") + " AS (SELECT ROW_NUMBER() OVER (ORDER BY " +
                    PartOrder(mv.parts[0]) + ") AS " + Q("_seq") + ", " + part_select(0) + " FROM " + table_of(0) + " t)";
  // Line j - 1 joins part j to the rows built so far, and the loop ends with whichever list runs
  // out first. Three parts with one line give only s0 and s1; the final SELECT works out its last
  // part by the same limit.
  for (size_t j = 1; j < mv.parts.size() && j <= mv.lines.size(); ++j) {
    const SqlRelationLine& line = mv.lines[j - 1];
    const MatchTypeRule& rule = RuleOfType(line.type);
    const std::string a = Q("a" + std::to_string(j)), b = Q("b" + std::to_string(j)),
                      c = Q("c" + std::to_string(j)), s = Q("s" + std::to_string(j)),
                      prev = Q("s" + std::to_string(j - 1));
    const SqlPart& bp = mv.parts[j];
    const SqlPartField* key = bp.fields.empty() ? nullptr : &bp.fields.front();
    // The match value: the first A field whose part the row holds, when it
    // is as long as the key.
    std::string m = "CAST(NULL AS TEXT)";
    if (key && !line.a_fields.empty()) {
      m = "CASE";
      // Only the first listed part that is present in the row decides. If its field has another
      // length than the key, or no source, the match value is NULL; the CASE does not go on to a
      // later field.
      for (auto [part, f] : line.a_fields) {
        const SqlPartField& af = mv.parts[static_cast<size_t>(part)].fields[static_cast<size_t>(f)];
        std::string cmp = "CAST(NULL AS TEXT)";
        if (af.length == key->length && af.source >= 0)
          cmp = Comparable("x", field_inner[static_cast<size_t>(part)][static_cast<size_t>(f)],
                           written_inner[static_cast<size_t>(part)][static_cast<size_t>(f)],
                           field_numeric(static_cast<size_t>(part), static_cast<size_t>(f)));
        m += " WHEN x." + Q(inner[static_cast<size_t>(part)][0].name) + " IS NOT NULL THEN " + cmp;
      }
      m += " ELSE CAST(NULL AS TEXT) END";
    }
    // A B file without a usable key field gets a NULL key. As NULL equals nothing in SQL, no pairs
    // arise, and the rows of both sides count as unmatched in the NOT EXISTS tests below.
    std::string k = "CAST(NULL AS TEXT)";
    if (key && key->source >= 0) {
      const SqlField& src = app.tables[static_cast<size_t>(bp.table)].fields[static_cast<size_t>(key->source)];
      k = Comparable("t", src.name, key->written_name.empty() ? std::string() : src.written_name, src.numeric);
    }
    // Both as text columns (a CAST gives SQLite's text affinity), so that
    // SQLite can index either side of the match for the other.
    sql += ", " + a + " AS (SELECT x.*, CAST(" + m + " AS TEXT) AS " + Q("_m") + " FROM " + prev + " x)";
    sql += ", " + b + " AS (SELECT ROW_NUMBER() OVER (ORDER BY " + PartOrder(bp) + ") AS " + Q("_bo") + ", " +
           part_select(j) + ", CAST(" + k + " AS TEXT) AS " + Q("_k") + " FROM " + table_of(j) + " t)";
    std::string pairs_from = b;
    // Without duplicates only the B record that comes first in B's order is paired for each key.
    // The tests for unmatched rows keep using the full b<j>, which gives the same answer because
    // c<j> holds the same keys.
    if (!line.duplicates && rule.pairs) {
      sql += ", " + c + " AS (SELECT * FROM (SELECT y.*, ROW_NUMBER() OVER (PARTITION BY y." + Q("_k") +
             " ORDER BY y." + Q("_bo") + ") AS " + Q("_rn") + " FROM " + b + " y) z WHERE z." + Q("_rn") + " = 1)";
      pairs_from = c;
    }
    // The rows so far: every part before j.
    std::string prev_cols, prev_nulls;
    for (size_t p = 0; p < j; ++p) {
      prev_cols += from("a", p);
      prev_nulls += nulls(p);
    }
    std::vector<std::string> branches;
    // The three sort columns put the branches into one order. If A row 1 matches B records 2 and
    // 5, A row 2 matches nothing and B record 3 is unmatched, the triples are (0,1,2), (0,1,5),
    // (0,2,0) and (1,3,0), numbered 1 to 4 in "_seq".
    const std::string head = "SELECT 0 AS " + Q("_g") + ", a." + Q("_seq") + " AS " + Q("_s1") + ", ";
    if (rule.pairs)
      branches.push_back(head + "b." + Q("_bo") + " AS " + Q("_s2") + prev_cols + from("b", j) + " FROM " + a +
                         " a JOIN " + pairs_from + " b ON a." + Q("_m") + " = b." + Q("_k"));
    if (rule.rows_alone)
      branches.push_back(head + "0 AS " + Q("_s2") + prev_cols + nulls(j) + " FROM " + a + " a WHERE NOT EXISTS (SELECT 1 FROM " +
                         b + " b WHERE b." + Q("_k") + " = a." + Q("_m") + ")");
    // A later B record with a repeated key, left out of the pairs above, is not listed here
    // either, because its key does have a match among the A rows.
    if (rule.b_alone)
      branches.push_back("SELECT 1 AS " + Q("_g") + ", b." + Q("_bo") + " AS " + Q("_s1") + ", 0 AS " + Q("_s2") +
                         prev_nulls + from("b", j) + " FROM " + b + " b WHERE NOT EXISTS (SELECT 1 FROM " + a +
                         " a WHERE a." + Q("_m") + " = b." + Q("_k") + ")");
    std::string cols;
    for (size_t p = 0; p <= j; ++p) cols += from("u", p);
    sql += ", " + s + " AS (SELECT ROW_NUMBER() OVER (ORDER BY u." + Q("_g") + ", u." + Q("_s1") + ", u." + Q("_s2") +
           ") AS " + Q("_seq") + cols + " FROM (";
    for (size_t i = 0; i < branches.size(); ++i) sql += (i ? " UNION ALL " : "") + branches[i];
    sql += ") u)";
  }
  // The public names: "_position", then FILE._record, FILE.TITLE, ... for
  // each file.
  SqlNames names;
  names.Reserve(kPositionColumn);
  std::vector<std::string> labels;
  const size_t last = std::min(mv.parts.size() - 1, mv.lines.size());
  std::string select = "SELECT s." + Q("_seq") + " AS " + Q(kPositionColumn);
  for (size_t p = 0; p <= last; ++p) {
    std::string label = mv.parts[p].name;
    // Counts the plain labels, which are stored before a number is added: a file that occurs three
    // times as ORDERS is labelled ORDERS, ORDERS 2 and ORDERS 3.
    const long same = std::count(labels.begin(), labels.end(), label);
    labels.push_back(label);
    if (same) label += " " + std::to_string(same + 1);
    select += ", s." + Q(inner[p][0].name) + " AS " + Q(names.Take(label + "." + kRecordColumn));
    for (size_t k = 0; k < part_cols[p].size(); ++k)
      select += ", s." + Q(inner[p][k + 1].name) + " AS " + Q(names.Take(label + "." + part_cols[p][k].name));
  }
  return sql + " " + select + " FROM " + Q("s" + std::to_string(last)) + " s ORDER BY s." + Q("_seq");
}

// ---- registrations ----------------------------------------------------------------

constexpr const char* kRegistrationColumns[] = {
    "file", "record", "first_name", "second_name", "access_name", "type_code",
    "key_field", "second_code", "description", "sql_object"};

// This table is shared by exports of different access names, so it is kept if it exists and is not
// among the dropped ones. RegistrationCells must list its values in the order of
// kRegistrationColumns, where only the second, the record number, is an integer.
std::string CreateRegistrations() {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + Q(kRegistrationsTable) + " (";
  for (size_t i = 0; i < std::size(kRegistrationColumns); ++i)
    sql += (i ? ", " : "") + Q(kRegistrationColumns[i]) + (i == 1 ? " INTEGER" : " TEXT");
  return sql + ")";
}

std::vector<SqlCell> RegistrationCells(const SqlRegistration& r) {
  auto text = [](const std::string& s) {
    const std::string_view t = WithoutTrailingBlanksOrNulsView(s);
    return t.empty() ? SqlCell::Null() : SqlCell::Text(Utf8(t));
  };
  const AdminRecord& a = r.admin;
  return {SqlCell::Text(r.file), SqlCell::Integer(r.record), text(a.first_name), text(a.second_name),
          text(a.access_name), text(a.type_code), text(a.key_field), text(a.second_code),
          text(a.description), text(r.sql_object)};
}

}  // namespace

int ExportApplication(Runtime& rt, const SqlTarget& target, const SqlExportOptions& options,
                      SqlExportSummary* summary, std::string* error) {
  // The database is reached (a server's backend started) while the
  // application is gathered.
  std::string open_error;
  // The thread writes open_error, so it may be read only after get() has returned. The options and
  // target are used by reference, which is sound because this function waits for the thread before
  // it returns.
  std::future<std::unique_ptr<SqlWriter>> opening = std::async(std::launch::async, [&] {
    return OpenSqlWriter(target, options.busy_ms, &open_error);
  });
  SqlApplication app;
  const int gathered = GatherApplication(rt, options.access_name, &app, error);
  std::unique_ptr<SqlWriter> w = opening.get();
  // Checked only after get(), so an opened writer is destroyed here without Commit and the
  // database stays as it was. The gathering error takes precedence over a failure to open.
  if (gathered) return gathered;
  if (!w) {
    if (error) *error = open_error;
    return 1;
  }
  SqlExportSummary sum;
  sum.access_names = app.access_names;
  sum.notes = app.notes;
  auto failed = [&](const std::string& what) {
    if (error) *error = what + ": " + w->error();
    return 1;
  };
  auto tell = [&](const std::string& line) {
    if (options.progress) options.progress(line);
  };
  // What an earlier export made of these names goes first (in one round
  // trip).
  std::string drops;
  // Views go before tables because PostgreSQL refuses to drop a table that a view still depends
  // on.
  for (const SqlMultiView& m : app.multi_views) drops += "DROP VIEW IF EXISTS " + Q(m.name) + "; ";
  for (const SqlPart& v : app.views) drops += "DROP VIEW IF EXISTS " + Q(v.name) + "; ";
  for (const SqlTable& t : app.tables) drops += "DROP TABLE IF EXISTS " + Q(t.name) + "; ";
  if (!drops.empty() && w->Execute(drops)) return failed("the earlier export");

  std::vector<SqlCell> cells;
  for (const SqlTable& t : app.tables) {
    if (w->Execute(CreateTable(t))) return failed(t.name);
    const TableColumns c = ColumnsOf(t);
    if (w->BeginRows(Q(t.name), c.names, c.types)) return failed(t.name);
    // In the index's order: the key index is then built from rows that
    // come sorted (or nearly, by the database's collation), which takes
    // its sort a fraction of the time.
    std::vector<int> in_order(static_cast<size_t>(t.records));
    // Inverts the positions: t.position says where each record stands, in_order which record
    // stands at each place. Positions {3, 1, 2} give the order {2, 3, 1}. They have to be a
    // permutation of 1 to t.records, as each is used as an index without a check.
    for (int r = 1; r <= t.records; ++r) in_order[static_cast<size_t>(t.position[static_cast<size_t>(r - 1)] - 1)] = r;
    for (int r : in_order) {
      RowCells(t, r, cells);
      if (w->Row(cells)) return failed(t.name + ", record " + std::to_string(r));
    }
    if (w->EndRows()) return failed(t.name);
    std::string indexes;
    for (const std::string& sql : CreateIndexes(t)) indexes += sql + "; ";
    if (!indexes.empty() && w->Execute(indexes)) return failed(t.name);
    ++sum.tables;
    sum.records += t.records;
    tell(t.name + ": " + std::to_string(t.records) + (t.records == 1 ? " record" : " records"));
  }
  for (const SqlPart& v : app.views) {
    if (w->Execute(CreateDerivedView(app, v))) return failed(v.name);
    ++sum.views;
    tell(v.name + ": view of " + app.tables[static_cast<size_t>(v.table)].name);
  }
  for (const SqlMultiView& m : app.multi_views) {
    if (w->Execute(CreateMultiView(app, m))) return failed(m.name);
    ++sum.multi_views;
    tell(m.name + ": multi-file view");
  }
  if (w->Execute(CreateRegistrations())) return failed(kRegistrationsTable);
  // Only the rows of the access names being exported are replaced; those that other exports left
  // in the table remain. The name is sent as a parameter, so quotes in it cannot alter the
  // statement.
  for (const std::string& a : app.access_names)
    if (w->Execute("DELETE FROM " + Q(kRegistrationsTable) + " WHERE " + Q("access_name") + " = $1", {a}))
      return failed(kRegistrationsTable);
  std::vector<std::string> reg_names;
  std::vector<SqlType> reg_types;
  for (size_t i = 0; i < std::size(kRegistrationColumns); ++i) {
    reg_names.push_back(Q(kRegistrationColumns[i]));
    reg_types.push_back(i == 1 ? SqlType::kInteger : SqlType::kText);
  }
  if (w->BeginRows(Q(kRegistrationsTable), reg_names, reg_types)) return failed(kRegistrationsTable);
  for (const SqlRegistration& r : app.registrations)
    if (w->Row(RegistrationCells(r))) return failed(kRegistrationsTable);
  if (w->EndRows()) return failed(kRegistrationsTable);
  sum.registrations = static_cast<int>(app.registrations.size());
  // Each earlier return leaves the transaction uncommitted, so a failed export changes nothing,
  // although progress lines may already have been told. The summary is handed over only once this
  // succeeds.
  if (w->Commit()) return failed(target.Shown());
  if (summary) *summary = sum;
  return 0;
}

// ---- reading rows back ------------------------------------------------------------

namespace {

// Folds only ASCII letters. Other bytes of a UTF-8 name stay as they are, so accented letters must
// agree in case to match.
std::string Folded(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

// Checks the columns completely before it queries, and touches *out only after the query has
// succeeded, so a failure leaves the caller's earlier rows in place.
int ReadSqlRows(const CommonBlock& def, const SqlTarget& source, const std::string& table, int busy_ms,
                SqlRows* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return 1;
  };
  std::unique_ptr<SqlReader> rd = OpenSqlReader(source, busy_ms, error);
  if (!rd) return 1;
  std::vector<std::string> columns;
  const int c = rd->Columns(table, &columns);
  if (c == kSqlMissing) {
    std::string why = "no table or view " + Q(table) + " in " + source.Shown();
    const std::vector<std::string> like = rd->SimilarNames(table);
    if (!like.empty()) why += " (names are case-sensitive there: " + Q(like.front()) + "?)";
    return fail(why);
  }
  if (c) return fail(table + ": " + rd->error());

  const std::vector<SqlField> fields = FieldColumns(def);
  std::vector<int> value_col(fields.size(), -1), written_col(fields.size(), -1);
  int record_col = -1;
  std::string field_list;
  for (const SqlField& f : fields) field_list += (field_list.empty() ? "" : ", ") + f.name;
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string name = Folded(columns[i]);
    bool matched = false;
    for (size_t k = 0; k < fields.size() && !matched; ++k) {
      int* slot = nullptr;
      if (name == Folded(fields[k].name)) slot = &value_col[k];
      else if (fields[k].numeric && name == Folded(fields[k].written_name)) slot = &written_col[k];
      if (!slot) continue;
      // Names that differ only in case, such as "Name" and "NAME" in PostgreSQL, fold to the same
      // field. That is refused, since choosing one would silently drop the other's data.
      if (*slot >= 0)
        return fail(Q(table) + ": the columns " + Q(columns[static_cast<size_t>(*slot)]) + " and " +
                    Q(columns[i]) + " both name the field " + fields[k].name);
      *slot = static_cast<int>(i);
      matched = true;
    }
    if (matched) continue;
    // The record column is remembered for sorting. Columns whose names begin with the position
    // column's name are skipped, and anything else is an error, so that a misspelt field name is
    // reported and not ignored.
    if (name == Folded(kRecordColumn)) {
      record_col = static_cast<int>(i);
    } else if (name.rfind(Folded(kPositionColumn), 0) != 0) {
      return fail(Q(table) + ": the column " + Q(columns[i]) +
                  " matches no field of the screen (its fields: " + field_list + ")");
    }
  }
  // A value column is required for each field, while a written-form column may be absent; its
  // value is then taken as NULL.
  for (size_t k = 0; k < fields.size(); ++k)
    if (value_col[k] < 0)
      return fail(Q(table) + ": no column for field " + std::to_string(fields[k].field) + ", " +
                  fields[k].name);

  std::string sql = "SELECT ";
  // Holds the value columns in field order, then the written-form columns that were found. With
  // three fields and a written form only for the third, the row has four cells: 0 to 2 are values
  // and 3 is the written form.
  std::vector<int> picked;
  for (size_t k = 0; k < fields.size(); ++k) picked.push_back(value_col[k]);
  for (size_t k = 0; k < fields.size(); ++k)
    if (written_col[k] >= 0) picked.push_back(written_col[k]);
  for (size_t i = 0; i < picked.size(); ++i) sql += (i ? ", " : "") + Q(columns[static_cast<size_t>(picked[i])]);
  sql += " FROM " + Q(table);
  // Without a record column the rows come in whatever order the database returns them.
  if (record_col >= 0) {
    const std::string rc = Q(columns[static_cast<size_t>(record_col)]);
    sql += " ORDER BY " + rc + " IS NULL, " + rc;
  }
  std::vector<std::vector<SqlCell>> rows;
  if (rd->Query(sql, &rows)) return fail(Q(table) + ": " + rd->error());

  out->titles.clear();
  for (const SqlField& f : fields) {
    std::string t(WithoutTrailingBlanksOrNulsView(def.FieldTitle(f.field)));
    if (!t.empty() && t.back() == ':') t.pop_back();
    out->titles.push_back(Cp437ToUtf8(t));
  }
  out->rows.clear();
  out->rows.reserve(rows.size());
  for (const std::vector<SqlCell>& row : rows) {
    std::vector<std::string> values;
    values.reserve(fields.size());
    // Starts again at the first written-form cell for each row and advances only for fields that
    // have one, in the order in which they were picked. Text fields can skip it, since written_col
    // is set for numeric fields alone.
    size_t w = fields.size();
    for (size_t k = 0; k < fields.size(); ++k) {
      if (!fields[k].numeric) {
        values.push_back(CellValueText(row[k]));
        continue;
      }
      const SqlCell written = written_col[k] >= 0 ? row[w++] : SqlCell::Null();
      values.push_back(WrittenFormOf(row[k], written));
    }
    out->rows.push_back(std::move(values));
  }
  return 0;
}

}  // namespace orbit
