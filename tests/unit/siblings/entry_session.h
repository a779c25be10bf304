// A session over the shipped installation (its DEMO application on drive
// C) on the program rig: runs a program and then every program it chains,
// as the host does, until one ends the session, returns, the keys run out,
// or a chosen program is reached.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/admin_files.h"
#include "tests/unit/program_rig.h"
#include "tools/file_tool.h"
#include "tools/screen_source.h"

namespace orbit::testing {

struct EntrySession : ProgramRig {
  std::vector<std::string> chained;  // the programs chained, in order

  EntrySession() : ProgramRig("") {
    std::filesystem::copy(ORBIT_TEST_HOME_TEMPLATE, env.dir.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
  }

  // Adds a screen of the DEMO application on drive C from its screen
  // source, with the records of a CSV text, registered in SCREEN.ADM.
  void AddScreen(const std::string& name, const std::string& source, const std::string& csv) {
    env.WriteHost(name + ".screen", source);
    env.WriteHost(name + ".csv", csv);
    std::string error;
    ScreenSourceInfo info;
    const std::filesystem::path scr = env.Host("C/" + name + ".SCR");
    EXPECT_EQ(BuildScreenFromSource(env.Host(name + ".screen"), scr, &error, &info), 0) << error;
    EXPECT_EQ(ImportCsv(scr, env.Host(name + ".csv"), &error), 0) << error;
    EXPECT_EQ(AppendAdminRecord(env.rt, "B:SCREEN.ADM",
                                AdminRecord::FromBytes(AdminRecordOf(info, 'C'))),
              0);
  }

  // Runs `first` on the keys and follows its chains; stops before running
  // `stop_at` when a program after the first chains it (it is then
  // o.program), so that STARTUP's chain to ORBIT1 goes on.
  Outcome Follow(const std::string& first, std::string_view keys,
                 const std::string& stop_at = "") {
    EXPECT_TRUE(env.Keys(keys)) << keys;
    const size_t from = waits.size();
    std::string name = first;
    Outcome o;
    for (int hops = 0; hops < 50; ++hops) {
      const ProgramDescriptor* program = FindProgram(name);
      if (!program) {
        ADD_FAILURE() << "no program " << name;
        break;
      }
      env.rt.program = name;
      o = CatchEnd([&] { RunProgram(env.rt, *program); });
      if (o.kind != Outcome::kChain) break;
      chained.push_back(o.program);
      name = o.program;
      if (name == stop_at && hops > 0) break;
    }
    o.waits.assign(waits.begin() + static_cast<std::ptrdiff_t>(from), waits.end());
    return o;
  }
};

}  // namespace orbit::testing
