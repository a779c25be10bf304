// Random adds, changes and deletes through PANUPDT's screen keep the file
// family whole: after every run the records are those of a model, in key
// order, and data, index and control file agree (orbit file check).
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "tests/unit/siblings/entry_session.h"
#include "tools/csv.h"
#include "tools/file_tool.h"

namespace orbit::testing {
namespace {

// CUSTOMER NO and NAME of every record, as `orbit file export` gives them.
std::map<std::string, std::string> Exported(EntrySession& s) {
  std::ostringstream out;
  std::string error;
  EXPECT_EQ(ExportCsv(s.env.Host("C/CUSTOMER.SCR"), out, &error), 0) << error;
  std::vector<CsvRow> rows;
  int line = 0;
  EXPECT_TRUE(ParseCsv(out.str(), rows, &line, &error)) << error;
  std::map<std::string, std::string> records;
  std::string previous;
  for (size_t i = 1; i < rows.size(); ++i) {
    const std::string& key = rows[i].fields[0];
    EXPECT_LT(previous, key) << "export out of key order";
    previous = key;
    records[key] = rows[i].fields[1];
  }
  return records;
}

std::string Letters(std::mt19937& rng, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('A' + rng() % 26);
  return s;
}

TEST(DataEntryProperty, RandomAddsChangesAndDeletesKeepTheFamilyWhole) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    EntrySession s;
    std::map<std::string, std::string> model = Exported(s);
    std::mt19937 rng(seed);
    auto pick = [&] {
      auto it = model.begin();
      std::advance(it, static_cast<long>(rng() % model.size()));
      return it->first;
    };
    auto fresh_key = [&] {
      for (;;) {
        std::string k = std::to_string(200000 + rng() % 100000);
        if (!model.count(k)) return k;
      }
    };
    // To PANUPDT with the whole file in key order.
    std::string keys = "ACUSTOMER<Enter><Enter><Enter>";
    for (int op = 0; op < 40; ++op) {
      const int kind = static_cast<int>(rng() % 6);
      if (kind <= 1) {  // add a record; now and then with a key that exists
        const bool duplicate = rng() % 4 == 0;
        const std::string key = duplicate ? pick() : fresh_key();
        const std::string name = Letters(rng, 30);
        keys += "A" + key + name + "<End>";
        if (duplicate) {
          keys += "<Enter><F3>";  // 26- and its key, then the add abandoned
        } else {
          model[key] = name;
        }
      } else if (kind <= 3) {  // change the name of a record found by key
        const std::string key = pick();
        const std::string name = Letters(rng, 30);
        keys += "F" + key + "<Enter>C<Enter>" + name + "<End>";
        model[key] = name;
      } else if (kind == 4) {  // change the key of a record
        const std::string key = pick();
        const std::string to = fresh_key();
        keys += "F" + key + "<Enter>C" + to + "<End>";
        model[to] = model[key];
        model.erase(key);
      } else {  // delete a record found by key
        const std::string key = pick();
        keys += "F" + key + "<Enter>DY";
        model.erase(key);
      }
    }
    keys += "E";
    Outcome o = s.Follow("STARTUP", keys, "ORBIT1");
    ASSERT_TRUE(o.Chained("ORBIT1")) << ProgramRig::Text(s.Last());
    std::map<std::string, std::string> file = Exported(s);
    EXPECT_EQ(file.size(), model.size());
    for (const auto& [key, name] : model) {
      auto it = file.find(key);
      if (it == file.end()) {
        ADD_FAILURE() << key << " is missing";
        continue;
      }
      EXPECT_EQ(it->second, name) << key;
    }
    std::vector<std::string> faults;
    std::string error;
    EXPECT_EQ(CheckFamilyFiles(s.env.Host("C/CUSTOMER.SCR"), &faults, &error), 0) << error;
    for (const std::string& f : faults) ADD_FAILURE() << f;
  }
}

}  // namespace
}  // namespace orbit::testing
