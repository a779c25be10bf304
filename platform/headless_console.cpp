/*
 * Serves keys from memory in two separate ways: waiting reads take from a scripted queue and throw
 * KeysExhausted when it is empty, while looks without waiting are answered by their count. A queue
 * of typed-ahead flags runs parallel to the scripted keys, so both must be pushed and popped
 * together.
 */
#include "platform/headless_console.h"

#include <algorithm>

namespace orbit {

HeadlessConsole::HeadlessConsole(const std::vector<Key>& keys) { AddKeys(keys); }

void HeadlessConsole::AddKeys(const std::vector<Key>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  ahead_.insert(ahead_.end(), keys.size(), false);
}

bool HeadlessConsole::AddScript(std::string_view script) {
  KeyScriptResult r = ParseKeyScript(script);
  if (!r.error.empty()) return false;
  AddKeys(r.keys);
  return true;
}

bool HeadlessConsole::AddTypeAhead(std::string_view script) {
  KeyScriptResult r = ParseKeyScript(script);
  if (!r.error.empty()) return false;
  keys_.insert(keys_.end(), r.keys.begin(), r.keys.end());
  ahead_.insert(ahead_.end(), r.keys.size(), true);
  return true;
}

void HeadlessConsole::DiscardTypeahead() {
  ++discards_;
  while (!ahead_.empty() && ahead_.front()) {
    keys_.pop_front();
    ahead_.pop_front();
  }
}

void HeadlessConsole::AddPolledKey(int look, Key key) {
  // Stored as an absolute count: after 5 looks, look 2 falls due at 7. A look below 1 counts as 1.
  polled_.emplace_back(looks_ + std::max(1, look), key);
}

std::optional<Key> HeadlessConsole::PollKey() {
  ++looks_;
  if (polled_.empty() || polled_.front().first > looks_) return std::nullopt;
  Key k = polled_.front().second;
  polled_.pop_front();
  return k;
}

Key HeadlessConsole::ReadKey() {
  if (keys_.empty()) throw KeysExhausted{};
  Key k = keys_.front();
  keys_.pop_front();
  ahead_.pop_front();
  return k;
}

}  // namespace orbit
