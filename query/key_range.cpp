#include "query/key_range.h"

#include <algorithm>

namespace orbit {

namespace {

bool IsFieldOperand(int type) { return type == kOperandAlphaField || type == kOperandNumericField; }

bool IsKeyField(const CommonBlock& cb, int f) {
  return f >= 1 && f <= cb.FieldTotal && f <= kMaxFieldsCapacity &&
         cb.FieldTable(f, kKeyPosition) > 0 && cb.FieldTable(f, kDataLength) > 0;
}

// The operator seen from the other side: a < b is b > a.
int TurnedRound(int op) {
  switch (op) {
    case kOpLess: return kOpGreater;
    case kOpLessEqual: return kOpGreaterEqual;
    case kOpGreater: return kOpLess;
    case kOpGreaterEqual: return kOpLessEqual;
    default: return op;
  }
}

// Condition k as a bound of the sort field: its operator and bound, or
// false.
bool SortFieldBound(const CommonBlock& cb, int k, int* op, std::string* bound) {
  if (k < 1 || k > kMaxQueryConditions || cb.ScanFlag(k) != 0) return false;
  int field_side = 0;
  if (cb.QueryConditions(k, kLeftType) == kOperandAlphaField &&
      cb.QueryConditions(k, kRightType) == kOperandLiteral)
    field_side = 1;
  else if (cb.QueryConditions(k, kRightType) == kOperandAlphaField &&
           cb.QueryConditions(k, kLeftType) == kOperandLiteral)
    field_side = 2;
  if (!field_side) return false;
  const int field = cb.QueryConditions(k, field_side == 1 ? kLeftRef : kRightRef);
  if (field != cb.FirstDataField) return false;
  int o = cb.QueryConditions(k, kOperator);
  if (o < kOpEqual || o > kOpGreaterEqual) return false;
  if (field_side == 2) o = TurnedRound(o);
  const int start = cb.QueryConditions(k, field_side == 1 ? kRightRef : kLeftRef);
  const int length = cb.QueryConditions(k, field_side == 1 ? kRightLength : kLeftLength);
  if (start < 1 || length < 1 || static_cast<size_t>(start - 1) >= cb.LiteralPool.size())
    return false;
  std::string lit = cb.LiteralPool.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
  lit.resize(std::min<size_t>(lit.size(), static_cast<size_t>(cb.FirstDataLength)));
  // "*" stands for any character and eight characters may be dates
  // compared as year, month, day: neither follows the index order.
  if (lit.empty() || lit.find('*') != std::string::npos || lit.size() == 8) return false;
  *op = o;
  *bound = lit;
  return true;
}

}  // namespace

void DeriveKeyRange(CommonBlock& cb) {
  cb.KeyRangeOp = 0;
  cb.KeyRangeValue.clear();
  cb.KeyRangeBlock = 0;
  cb.KeyOnlyTest = 0;
  if (cb.QueryText.empty()) return;
  // Every field named is a key field: the entry's key can decide.
  bool keys_only = true, any_field = false;
  for (int k = 1; k <= kMaxQueryConditions; ++k) {
    for (int side : {kLeftType, kRightType}) {
      const int type = cb.QueryConditions(k, side);
      if (!IsFieldOperand(type)) continue;
      const int f = cb.QueryConditions(k, side == kLeftType ? kLeftRef : kRightRef);
      any_field = true;
      if (!IsKeyField(cb, f)) keys_only = false;
    }
  }
  if (any_field && keys_only) cb.KeyOnlyTest = 1;
  // A bound of the sort field in a set 1 without OR.
  const int n = cb.SetLength(1);
  for (int j = 2; j <= n; j += 2)
    if (cb.QuerySets(1, j) != kSetAnd) return;
  for (int j = 1; j <= n; j += 2) {
    int op = 0;
    std::string bound;
    if (cb.QuerySets(1, j) > 0 && SortFieldBound(cb, cb.QuerySets(1, j), &op, &bound)) {
      cb.KeyRangeOp = static_cast<int16_t>(op);
      cb.KeyRangeValue = bound;
      return;
    }
  }
}

}  // namespace orbit
