/*
 * Runs a program on scripted keys and turns the way it stops into an Outcome. A hook set in the
 * constructor stores the screen at each wait, and the search methods look through those stored
 * screens.
 */
#include "tests/unit/program_rig.h"

namespace orbit::testing {

// A part that simply returns keeps the default kind. Exceptions of other types pass through to the
// caller.
Outcome CatchEnd(const std::function<void()>& part) {
  Outcome o;
  try {
    part();
  } catch (const ChainTransfer& t) {
    o.kind = Outcome::kChain;
    o.program = t.program;
  } catch (const SessionEnd& e) {
    o.kind = Outcome::kEnd;
    o.status = e.status;
  } catch (const KeysExhausted&) {
    o.kind = Outcome::kKeysOut;
  }
  return o;
}

ProgramRig::ProgramRig(const std::string& folders) : env(folders) {
  RegisterAllPrograms();
  SetStartupDefaults(env.rt.cb);
  env.con.SetWaitHook([this](const Screen& s) { waits.push_back(s); });
}

Outcome ProgramRig::RunPart(std::string_view keys, const std::function<void()>& part) {
  EXPECT_TRUE(env.Keys(keys)) << keys;
  // The rig's waits grow over several runs; the outcome gets only those from this index on.
  const size_t first = waits.size();
  Outcome o = CatchEnd(part);
  o.waits.assign(waits.begin() + static_cast<std::ptrdiff_t>(first), waits.end());
  return o;
}

Outcome ProgramRig::Run(const std::string& name, std::string_view keys) {
  const ProgramDescriptor* program = FindProgram(name);
  if (!program) {
    ADD_FAILURE() << "no program " << name;
    return {};
  }
  return RunPart(keys, [&] { RunProgram(env.rt, *program); });
}

std::string ProgramRig::Text(const Screen& s) {
  std::string out;
  for (int r = 1; r <= Screen::kRows; ++r) out += s.RowText(r) + "\n";
  return out;
}

int ProgramRig::WaitsShowing(int row, int col, const std::string& text) const {
  int n = 0;
  for (const Screen& s : waits)
    if (At(s, row, col, static_cast<int>(text.size())) == text) ++n;
  return n;
}

int ProgramRig::WaitsShowing(const std::string& text) const {
  int n = 0;
  for (const Screen& s : waits)
    if (Text(s).find(text) != std::string::npos) ++n;
  return n;
}

// Needs at least one stored wait. The reference points into waits, so a later run may invalidate
// it.
const Screen& ProgramRig::FirstShowing(const std::string& text) const {
  for (const Screen& s : waits)
    if (Text(s).find(text) != std::string::npos) return s;
  return waits.back();
}

}  // namespace orbit::testing
