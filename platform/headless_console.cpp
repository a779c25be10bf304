#include "platform/headless_console.h"

namespace orbit {

HeadlessConsole::HeadlessConsole(const std::vector<Key>& keys) { AddKeys(keys); }

void HeadlessConsole::AddKeys(const std::vector<Key>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

bool HeadlessConsole::AddScript(std::string_view script) {
  KeyScriptResult r = ParseKeyScript(script);
  if (!r.error.empty()) return false;
  AddKeys(r.keys);
  return true;
}

Key HeadlessConsole::ReadKey() {
  if (keys_.empty()) throw KeysExhausted{};
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace orbit
