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

#include "tests/unit/program_rig.h"

namespace orbit::testing {

struct EntrySession : ProgramRig {
  std::vector<std::string> chained;  // the programs chained, in order

  EntrySession() : ProgramRig("") {
    std::filesystem::copy(ORBIT_TEST_HOME_TEMPLATE, env.dir.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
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
