// The console in memory, with keys from a key script. Pauses take no time.
#pragma once

#include <deque>
#include <vector>

#include "platform/console.h"

namespace orbit {

class HeadlessConsole : public Console {
 public:
  HeadlessConsole() = default;
  explicit HeadlessConsole(const std::vector<Key>& keys);
  void AddKeys(const std::vector<Key>& keys);
  // Adds the keys of a key script; returns false for a bad script.
  bool AddScript(std::string_view script);
  // Adds keys typed ahead: a DiscardTypeahead drops the keys typed ahead
  // that stand first in line, as a terminal drops keys typed before the
  // prompt that discards them. The keys of AddScript are typed after the
  // prompt appeared and are never dropped.
  bool AddTypeAhead(std::string_view script);
  int discards() const { return discards_; }
  size_t KeysLeft() const { return keys_.size(); }
  // A key that a look without waiting (PollKey) finds at its `look`-th
  // look from now (1 = the next look); the key script serves waits only.
  void AddPolledKey(int look, Key key);
  int beeps() const { return beeps_; }

  void DiscardTypeahead() override;
  std::optional<Key> PollKey() override;
  void Beep() override { ++beeps_; }
  void Present() override {}

 protected:
  Key ReadKey() override;
  void PauseFor(int) override {}

 private:
  std::deque<Key> keys_;
  std::deque<bool> ahead_;  // per key of keys_: typed ahead
  std::deque<std::pair<long, Key>> polled_;  // (look number, key)
  long looks_ = 0;
  int beeps_ = 0;
  int discards_ = 0;
};

}  // namespace orbit
