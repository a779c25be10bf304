/*
 * Reads, clears and completes the sort and grouping entries held in the common block. The sort
 * entries are a leading run ended by the first zero field number, and a negative number means the
 * same field through its absolute value. FinishSort expects the run to be filled in already and
 * takes its end from SortEntryCount.
 */
#include "query/sort_spec.h"

#include <algorithm>
#include <cstdlib>

#include "query/query_language.h"

namespace orbit {

int SortEntryCount(const CommonBlock& cb) {
  const int total = std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
  for (int i = 1; i <= total; ++i)
    if (cb.SortFieldList(i) == 0) return i - 1;
  return total;
}

void ClearSort(CommonBlock& cb) {
  cb.SortFieldList.Fill(0);
  cb.SortStart.Fill(0);
  cb.SortLength.Fill(0);
  cb.SortKeyLength = 0;
  cb.GroupCount = 0;
  cb.GroupField.Fill(0);
  cb.GroupFlag.Fill(0);
  cb.GroupStart.Fill(0);
  cb.GroupLength.Fill(0);
}

bool UsableSortField(const CommonBlock& cb, int n) {
  return UsableQueryField(cb, n) && cb.FieldTable(n, kRecordOffset) != -1;
}

int FinishSort(CommonBlock& cb, int* excess) {
  const int entries = SortEntryCount(cb);
  int total = 0;
  for (int i = 1; i <= entries; ++i) {
    const int f = std::abs(cb.SortFieldList(i));
    if (f < 1 || f > kMaxFieldsCapacity) continue;
    const int len = cb.FieldTable(f, kDataLength);
    total += len;
    const std::string& spec = cb.FieldEditSpec(f);
    if (spec.size() == 2 && cb.NumericTypeCodes.find(spec[1]) != std::string::npos) total += 3;
    // A part of 5 characters starting at 8 in a field of 10 would end at 12, so its length is cut
    // to 3.
    if (cb.SortStart(i) + cb.SortLength(i) - 1 > len)
      cb.SortLength(i) = static_cast<int16_t>(len - cb.SortStart(i) + 1);
  }
  cb.SortKeyLength = static_cast<int16_t>(std::min(total, 32767));
  if (total > cb.IndexRecordWords) {
    if (excess) *excess = total - cb.IndexRecordWords;
    return kSortTooLong;
  }
  const int groups = std::clamp<int>(cb.GroupCount, 0, kMaxGroups);
  if (groups > 0) {
    // Entries swap from both ends inwards, so a second call would turn the order back; the middle
    // one of an odd count stays.
    for (int a = 1, b = groups; a < b; ++a, --b) {
      std::swap(cb.GroupField(a), cb.GroupField(b));
      std::swap(cb.GroupFlag(a), cb.GroupFlag(b));
    }
    for (int g = 1; g <= groups; ++g)
      for (int i = 1; i <= entries; ++i)
        if (std::abs(cb.SortFieldList(i)) == cb.GroupField(g)) {
          cb.GroupStart(g) = cb.SortStart(i);
          cb.GroupLength(g) = cb.SortLength(i);
          break;
        }
  }
  if (excess) *excess = 0;
  return kSortDone;
}

}  // namespace orbit
