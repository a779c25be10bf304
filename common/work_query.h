// Work fields of the encoded query: the text as typed, the condition
// table, the scan flags, the literal pool, the numeric constants and the
// parenthesis sets. Written by PANMAIN's query set-up (entry/), read by the
// query evaluation (multi/query_eval), PANMULTI, PANQRY and the report
// programs.
#pragma once

#include <cstdint>
#include <string>

#include "common/table.h"

namespace orbit {

constexpr int kMaxQueryConditions = 10;  // QueryLimits(4)
constexpr int kMaxQuerySets = 5;         // QueryLimits(3)
constexpr int kMaxSetItems = 20;
constexpr int kQueryConstantCapacity = 20;

// Columns of QueryConditions.
enum QueryColumn : int {
  kLeftType = 1,
  kLeftRef = 2,
  kLeftLength = 3,
  kOperator = 4,
  kRightType = 5,
  kRightRef = 6,
  kRightLength = 7,
};

// Operand types.
enum QueryOperand : int16_t {
  kOperandAlphaField = 1,
  kOperandNumericField = 2,
  kOperandConstant = 3,  // entry of QueryConstants
  kOperandLiteral = 4,   // start in LiteralPool
};

// Operator codes.
enum QueryOperator : int16_t {
  kOpEqual = 1,
  kOpLess = 2,
  kOpLessEqual = 3,
  kOpGreater = 4,
  kOpGreaterEqual = 5,
  kOpNotEqual = 6,
};

// Set items: 1..10 a condition, -t the result of set t, and the
// connectives.
constexpr int16_t kSetAnd = 11;
constexpr int16_t kSetOr = 12;

struct QueryWork {
  // The query as typed, without the field's filler after it; empty = no query.
  // Written by PANMAIN, read by everyone who tests whether a query is on.
  std::string QueryText;
  // One row of seven codes per condition (condition, QueryColumn); written
  // by PANMAIN, read by the query evaluation.
  Table2<int16_t, kMaxQueryConditions, 7> QueryConditions;
  // 1 when condition k began with "[SCAN]" (a containment test); written
  // by PANMAIN, read by the query evaluation.
  Table1<int16_t, kMaxQueryConditions> ScanFlag;
  // Texts of all literals, concatenated; written by PANMAIN, read by the
  // query evaluation.
  std::string LiteralPool;
  // Double-precision constants of type-3 operands; written by the siblings
  // (PANMAIN never does), read by the query evaluation.
  Table1<double, kQueryConstantCapacity> QueryConstants;
  // Items of each parenthesis set (set, item); set 1 is the whole query;
  // written by PANMAIN, read by the query evaluation.
  Table2<int16_t, kMaxQuerySets, kMaxSetItems> QuerySets;
  // Number of items of each set; written by PANMAIN, read by the query
  // evaluation.
  Table1<int16_t, kMaxQuerySets> SetLength;
};

}  // namespace orbit
