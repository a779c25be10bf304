/*
 * Fits a derived screen, already loaded in the tables, to its base's screen file so that it can
 * work on the base's records. MatchDerivedScreen takes the base's entries in file order, keeps a
 * running record position and looks for each title among the derived fields. A matched field takes
 * over offset and length and, in a full match, attributes and rule. The tables change as it goes,
 * even when the result is false.
 */
#include "definition/derived.h"

#include <algorithm>

#include "common/names.h"

namespace orbit {

namespace {

constexpr int kBaseChannel = 2;
constexpr int kMostBaseEntries = 10 * kMaxFieldsCapacity;
constexpr const char* kDefaultAssignment = "ASSIGN 0 ON-ADD ELSE SKIP";

}  // namespace

int ReadScreenFileEntries(Runtime& rt, std::string_view name, int channel, int max,
                          std::vector<ScreenFileEntry>* entries) {
  entries->clear();
  int err = rt.files.OpenInput(channel, StoredFileName(rt.cb, name));
  if (err) return err;
  // Stopping at max is no error: the rest is left unread. After a read error the complete entries
  // stay in the vector.
  while (static_cast<int>(entries->size()) < max && !rt.files.AtEnd(channel)) {
    ScreenFileEntry e;
    if ((err = ReadScreenFileEntry(rt.files, channel, e)) != 0) break;
    entries->push_back(std::move(e));
  }
  rt.files.Close(channel);
  return err;
}

bool MatchDerivedScreen(Runtime& rt, bool full, std::vector<AssignmentRule>* assignments,
                        std::vector<MatchFault>* faults) {
  CommonBlock& cb = rt.cb;
  const int n = std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
  assignments->assign(static_cast<size_t>(n) + 1, AssignmentRule{});
  std::vector<bool> matched(static_cast<size_t>(n) + 1, false);
  for (int i = 1; i <= n; ++i) {
    // A data field that no base entry matches keeps these values.
    cb.FieldTable(i, kRecordOffset) = -1;
    cb.FieldTable(i, kKeyPosition) = 0;
  }
  bool order_differs = false;
  bool succeeded = true;
  long q = 1;
  if (faults) faults->clear();
  auto key_missing = [&](const std::string& title) {
    if (faults) faults->push_back({kRuleOk, 0, 0, title});
  };
  // The assignment of entry i, checked without its values; a fault is
  // kept for the program to show.
  auto check_assignment = [&](int i) {
    int excess = 0;
    const int outcome =
        CheckAssignmentText(cb, i, false, &(*assignments)[static_cast<size_t>(i)], &excess);
    if (outcome != kRuleOk && faults) faults->push_back({outcome, i, excess, {}});
  };

  std::vector<ScreenFileEntry> base;
  const int error = ReadScreenFileEntries(rt, cb.BaseScreenFileName, kBaseChannel,
                                      kMostBaseEntries, &base);
  std::string last_title;
  bool ended = false;  // a missing key field ended the reading
  for (ScreenFileEntry& m : base) {
    const std::string& title = m.Title();
    last_title = title;
    const bool data = m.DataLength() > 0;
    if (data && q == 1) {
      m.SetAttribute(kKeyPosition, 1);
      m.SetAttribute(kAccessMode, 2);
    }
    // Base entries that the derived screen lacks advance q too. With base fields A 5, B 3 and C 8,
    // a screen showing C and A gets offset 9 for C and 1 for A.
    const long position = q;
    q += m.DataLength();
    int found = 0;
    for (int i = 1; i <= n && found == 0; ++i) {
      const bool field = cb.FieldTable(i, kDataLength) > 0;
      // A data field is taken only once, so repeated titles pair up in table order.
      if (field && matched[static_cast<size_t>(i)]) continue;
      if (!field) {
        cb.FieldTable(i, kRecordOffset) = 0;
        matched[static_cast<size_t>(i)] = true;
        if (cb.FieldTitle(i) == title && !data)
          for (int k : {kVideoAttribute, kForeground, kBackground})
            cb.FieldTable(i, k) = m.Attribute(k);
        continue;
      }
      if (cb.FieldTitle(i).empty()) {
        if (title.empty()) found = i;
        continue;
      }
      if (cb.FieldTitle(i) == title) {
        found = i;
      } else if (data) {
        // An unmatched titled field was passed before the match, as C is when A is looked up in
        // the example above.
        order_differs = true;
      }
    }
    if (found == 0) {
      // The record key needs this field, so matching stops, and data fields not yet matched keep
      // offset -1.
      if (m.Attribute(kKeyPosition) > 0) {
        key_missing(title);
        succeeded = false;
        ended = true;
        break;
      }
      continue;
    }
    const int i = found;
    matched[static_cast<size_t>(i)] = true;
    cb.FieldTable(i, kDataLength) = m.DataLength();
    cb.FieldTable(i, kRecordOffset) = static_cast<int16_t>(position);
    cb.FieldTitle(i) = title;
    cb.FieldTable(i, kTitleLength) = m.Attribute(kTitleLength);
    if (!full) continue;
    cb.FieldEditSpec(i) = m.text[1];
    cb.FieldRule(i) = m.text[2];
    for (int k = kAccessMode; k <= kReserved17; ++k) cb.FieldTable(i, k) = m.Attribute(k);
    switch (KindOfRule(m.text[2])) {
      case RuleKind::kAssignment:
        check_assignment(i);
        break;
      case RuleKind::kComputation:
      case RuleKind::kLookup:
        break;
      default:
        // Relies on the rule and DataLength copied above, as the length sets the width of the list
        // items.
        ConvertRangeWildcards(cb, i);
        break;
    }
    if (!data) cb.FieldTable(i, kRecordOffset) = 0;
    // Only differences met up to the entry with KeyPosition 1 count. C:ORDERS.SCR then gets
    // C:ORDERS.CTS and C:ORDERS.INS.
    if (m.Attribute(kKeyPosition) == 1 && order_differs) {
      const std::string& name = cb.ScreenFileName;
      const std::string own = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
      cb.ControlFileName = own + ".CTS";
      cb.IndexFileName = own + ".INS";
    }
  }

  if (error == 0 && !ended && full) {
    int first = 0;
    for (int i = 1; i <= n && first == 0; ++i)
      if (cb.FieldTable(i, kDataLength) > 0) first = i;
    if (first == 0) {
      key_missing(last_title);
      succeeded = false;
    } else if (cb.FieldTable(first, kKeyPosition) <= 0) {
      key_missing(cb.FieldTitle(first));
      succeeded = false;
    }
  }

  if (full) {
    for (int i = 1; i <= n; ++i) {
      std::string& rule = cb.FieldRule(i);
      if (ComputationStart(rule) == 0) continue;
      if (!matched[static_cast<size_t>(i)]) {
        rule = "TALLY 0";
      } else if (rule == "TALLY 0") {
        // The rule becomes an assignment only now, so it is checked here to fill its place in
        // assignments.
        rule = kDefaultAssignment;
        check_assignment(i);
      }
    }
  }
  return succeeded;
}

}  // namespace orbit
