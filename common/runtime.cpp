#include "common/runtime.h"

#include <cctype>
#include <map>

#include "platform/errors.h"

namespace orbit {
namespace {

std::map<std::string, ProgramEntry>& Registry() {
  static std::map<std::string, ProgramEntry> registry;
  return registry;
}

// Program name of a chain target: the last path component, upper-cased,
// without an extension.
std::string ProgramName(std::string_view file_name) {
  size_t cut = file_name.find_last_of(":\\/");
  std::string_view last = cut == std::string_view::npos ? file_name : file_name.substr(cut + 1);
  size_t dot = last.find('.');
  if (dot != std::string_view::npos) last = last.substr(0, dot);
  std::string name;
  for (char c : last) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

void RegisterProgram(const std::string& name, ProgramEntry entry) {
  Registry()[name] = std::move(entry);
}

const ProgramEntry* FindProgram(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

int Runtime::Chain(std::string_view file_name) {
  auto resolved = drives.Resolve(file_name);
  if (resolved.error) return resolved.error;
  std::string name = ProgramName(file_name);
  if (name.empty() || !FindProgram(name)) return kFileNotFound;
  throw ChainTransfer{name};
}

void Runtime::EndSession(int status) { throw SessionEnd{status}; }

int RunFamily(Runtime& rt, const std::string& first) {
  std::string next = first;
  for (;;) {
    const ProgramEntry* entry = FindProgram(next);
    if (!entry) return 1;
    rt.program = next;
    try {
      (*entry)(rt);
      rt.files.CloseAll();
      return 0;
    } catch (const ChainTransfer& t) {
      next = t.program;
    } catch (const SessionEnd& e) {
      rt.files.CloseAll();
      return e.status;
    } catch (const KeysExhausted&) {
      rt.files.CloseAll();
      return 0;
    }
  }
}

}  // namespace orbit
