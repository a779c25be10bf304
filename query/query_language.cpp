/*
 * Checks a query line and encodes it into the tables of the common block. EncodeQuery squeezes the
 * text with CompactForm, masks parentheses inside literals and gives the result to Encoder, whose
 * checks run in a fixed order because each reads counts, positions or sets that earlier ones left
 * in the members. Positions are 1-based places in the compact text, so nothing may change its
 * length once Encoder holds it. Results gather in a local Encoded, and Store writes them to the
 * common block only after the last check, so a refused query leaves the stored one as it was. The
 * field tests near the end serve the operand check and can be called on their own.
 */
#include "query/query_language.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "platform/files.h"

namespace orbit {
namespace {

// Each mask replaces one character by one, so no position or literal length changes; CheckOperands
// puts the parentheses back in the pool.
constexpr char kOpenMask = 1;   // "(" inside a literal, while grouping is read
constexpr char kCloseMask = 2;  // ")" inside a literal

// The tables as the checks build them; stored only when all checks pass.
struct Encoded {
  // A ref is the field number for a field and the 1-based start in the pool for a literal. Store
  // copies the first seven values to columns 1 to 7 in this order.
  struct Condition {
    int left_type = 0, left_ref = 0, left_length = 0;
    int op = 0;
    int right_type = 0, right_ref = 0, right_length = 0;
    int scan = 0;
  };
  std::vector<Condition> conditions;  // condition k at [k - 1]
  // Literals follow one another with no separator, so only ref and length tell them apart: ABC and
  // then 200 give "ABC200", with ref 1, length 3 and ref 4, length 3.
  std::string pool;
  std::vector<std::vector<int>> sets;  // set s at [s - 1]
};

struct Failure {
  int code = 0;
  std::string text;
};

// The query's compact form: blanks dropped except around the connectives,
// literals kept with their apostrophes (check A).
bool CompactForm(std::string_view query, std::string& out) {
  std::string t(query);
  // The added blank lets a connective at the very end be recognised: "#1=A AND" then counts as two
  // conditions with one operator and is refused with 46 instead of passing as the value "AAND".
  t += ' ';
  // Character 255 is a blank of the PC's character set; "_" is a character
  // like any other (the entry leaves no filler in the query).
  for (char& c : t)
    if (static_cast<unsigned char>(c) == 255) c = ' ';
  out.clear();
  size_t word = std::string::npos;  // start of the pending word
  auto end_word = [&](size_t at) {
    if (word != std::string::npos) out.append(t, word, at - word);
    word = std::string::npos;
  };
  size_t i = 0;
  while (i < t.size()) {
    std::string_view rest = std::string_view(t).substr(i);
    // Connectives must be tried before the blank test below, which would drop the blank they start
    // with. Extra blanks around them still go, and so do blanks inside a bare literal: "#1 = A B
    // OR #2=3" becomes "#1=AB OR #2=3".
    if (rest.starts_with(" OR ") || rest.starts_with(" AND ")) {
      end_word(i);
      size_t n = rest.starts_with(" OR ") ? 4 : 5;
      out.append(rest.substr(0, n));
      i += n;
      continue;
    }
    char c = t[i];
    if (c == '\'') {
      end_word(i);
      size_t close = t.find('\'', i + 1);
      // An apostrophe without a partner and the empty literal '' are both refused, so MaskLiterals
      // can rely on pairs.
      if (close == std::string::npos || close == i + 1) return false;
      out.append(t, i, close - i + 1);
      i = close + 1;
      continue;
    }
    if (c == ' ') {
      end_word(i);
    } else if (word == std::string::npos) {
      word = i;
    }
    ++i;
  }
  end_word(t.size());
  return true;
}

// Double quotes become back-quotes; parentheses inside literals are masked
// so that they are not taken for grouping.
void MaskLiterals(std::string& q) {
  bool inside = false;
  for (char& c : q) {
    if (c == '"') c = '`';
    if (c == '\'') {
      inside = !inside;
      continue;
    }
    if (inside && c == '(') c = kOpenMask;
    if (inside && c == ')') c = kCloseMask;
  }
}

// The value of the digits that follow "#" (0 when there are none).
int FieldNumberOf(std::string_view digits) {
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    // The cap keeps a long run of digits from overflowing and lets the number fit the 16-bit
    // table; UsableQueryField then decides whether such a field exists.
    n = std::min(n * 10 + (c - '0'), 32767);
  }
  return n;
}

size_t CountOf(std::string_view q, std::string_view what) {
  size_t n = 0;
  for (size_t p = q.find(what); p != std::string_view::npos; p = q.find(what, p + 1)) ++n;
  return n;
}

class Encoder {
 public:
  struct OperandText {
    int type = 0, ref = 0, length = 0;
    bool literal = false;
    std::string text;  // a literal's text
  };

  Encoder(const CommonBlock& cb, std::string q) : cb_(cb), q_(std::move(q)) {
    // Whatever the limits in the common block say, they are held between 1 and the table capacity,
    // so that Store stays within the rows for sets and conditions.
    max_sets_ = std::clamp<int>(cb.QueryLimits(3), 1, kMaxQuerySets);
    max_conditions_ = std::clamp<int>(cb.QueryLimits(4), 1, kMaxQueryConditions);
  }

  bool Run(Encoded& out, Failure& fail) {
    // The order matters: CheckGrouping sizes its tables by the counts, CheckSets needs the spans
    // and operator positions, and CheckOperands needs the connective positions and the finished
    // sets.
    return CheckCounts(fail) && CheckGrouping(fail) && CheckSets(fail) &&
           CheckOperands(out, fail);
  }

 private:
  // 1-based character of the compact form; blank outside it.
  char At(int p) const {
    return p >= 1 && p <= static_cast<int>(q_.size()) ? q_[static_cast<size_t>(p - 1)] : ' ';
  }
  int Length() const { return static_cast<int>(q_.size()); }

  // Check B: counts of sets and conditions.
  bool CheckCounts(Failure& fail) {
    sets_ = 1 + static_cast<int>(std::count(q_.begin(), q_.end(), '('));
    const int closes = 1 + static_cast<int>(std::count(q_.begin(), q_.end(), ')'));
    // Only the numbers are compared here; a wrong order such as ")(" passes and is caught by
    // CheckGrouping.
    if (sets_ > max_sets_ || sets_ != closes) {
      fail = {kQuerySets, "43-PARENTHESIS INEQUALITY, OR MORE THAN " + NumberText(max_sets_) +
                              " SETS"};
      return false;
    }
    conditions_ = 1 + static_cast<int>(CountOf(q_, " AND ") + CountOf(q_, " OR "));
    // A condition in parentheses of its own is one set more than the
    // conditions, the whole query counting as a set: (#1=A) AND (#2=B).
    if (conditions_ > max_conditions_ || sets_ > conditions_ + 1) {
      fail = {kQueryConnectives, "44-AND/OR DEFINITION ERROR, OR MORE THAN " +
                                     NumberText(max_conditions_) + " CONDITIONS"};
      return false;
    }
    return true;
  }

  // Check C: parenthesis sets, operators and connectives.
  bool CheckGrouping(Failure& fail) {
    // Entry 0 is unused, and -1 marks a set whose parenthesis has not been found.
    open_.assign(static_cast<size_t>(sets_ + 1), -1);
    close_.assign(static_cast<size_t>(sets_ + 1), -1);
    // Set 1 is the whole query. Its bounds lie just outside the text, so that every operator
    // position falls within it.
    open_[1] = 0;
    close_[1] = Length() + 1;
    std::vector<int> stack;
    int next = 2;
    for (int p = 1; p <= Length(); ++p) {
      if (At(p) == '(' && next <= sets_) {
        open_[static_cast<size_t>(next)] = p;
        // Sets are numbered in the order they open, so an inner set has a higher number than the
        // sets around it. InnermostBelow and CheckSets depend on this.
        stack.push_back(next++);
      } else if (At(p) == ')' && !stack.empty()) {
        close_[static_cast<size_t>(stack.back())] = p;
        stack.pop_back();
      }
    }
    for (int s = 2; s <= sets_; ++s) {
      int o = open_[static_cast<size_t>(s)], c = close_[static_cast<size_t>(s)];
      // Refuses a set never closed, where the end is still -1, and an empty pair "()", where the
      // end directly follows the start.
      if (o < 1 || o + 1 >= c) {
        fail = {kQueryGrouping, "45-INCORRECT GROUPING "};
        return false;
      }
    }
    const Failure construction{kQueryConstruction, "46-QUERY CONSTRUCTION ERROR"};
    op_pos_.clear();
    // Stepping two characters takes "<=" or "<>" as one operator, in line with the two characters
    // ReadCondition reads at most.
    for (size_t p = q_.find_first_of("=<>"); p != std::string::npos;
         p = q_.find_first_of("=<>", p + 2))
      op_pos_.push_back(static_cast<int>(p) + 1);
    if (static_cast<int>(op_pos_.size()) != conditions_) {
      fail = construction;
      return false;
    }
    connective_.assign(static_cast<size_t>(conditions_ + 1), 0);
    conn_pos_.assign(static_cast<size_t>(conditions_ + 1), 0);
    conn_len_.assign(static_cast<size_t>(conditions_ + 1), 0);
    int found = 0;
    for (size_t p = 0;;) {
      size_t a = q_.find(" AND ", p), o = q_.find(" OR ", p);
      if (a == std::string::npos && o == std::string::npos) break;
      bool is_and = o == std::string::npos || (a != std::string::npos && a < o);
      size_t at = is_and ? a : o;
      ++found;
      if (found + 1 <= conditions_) {
        // The connective is filed under the condition that follows it, so condition 1 keeps 0,
        // which CheckSets takes to mean that nothing comes before it.
        connective_[static_cast<size_t>(found + 1)] = is_and ? kSetAnd : kSetOr;
        conn_pos_[static_cast<size_t>(found + 1)] = static_cast<int>(at) + 1;
        conn_len_[static_cast<size_t>(found + 1)] = is_and ? 5 : 4;
      }
      p = at + (is_and ? 5 : 4);
    }
    if (found != conditions_ - 1) {
      fail = construction;
      return false;
    }
    return true;
  }

  bool Contains(int s, int pos) const {
    return open_[static_cast<size_t>(s)] < pos && pos < close_[static_cast<size_t>(s)];
  }
  // The innermost set numbered below `below` whose span holds pos.
  int InnermostBelow(int below, int pos) const {
    // Going down from the highest number meets the innermost set first.
    for (int s = below - 1; s >= 1; --s)
      if (Contains(s, pos)) return s;
    return 0;
  }

  // Check D: the set table.
  bool CheckSets(Failure& fail) {
    items_.assign(static_cast<size_t>(sets_ + 1), {});
    auto append = [&](int s, int v) { items_[static_cast<size_t>(s)].push_back(v); };
    // Highest-numbered set entered so far. A set above it is new and has no items yet.
    int c = 1;
    for (int k = 1; k <= conditions_; ++k) {
      const int pos = op_pos_[static_cast<size_t>(k - 1)];
      int t = InnermostBelow(sets_ + 1, pos);
      if (t == 0) {
        fail = {kQueryOutsideSets, "47-PROGRAM TERMINATED"};
        return false;
      }
      const int conn = connective_[static_cast<size_t>(k)];
      // The condition lies in a set already entered, so it joins that set's items behind its
      // connective. Only the first item of set 1 goes without one.
      if (t <= c) {
        if (!items_[static_cast<size_t>(t)].empty() || t > 1) append(t, conn);
        append(t, k);
        continue;
      }
      const int deepest = t;
      int p = InnermostBelow(t, pos);
      // Up the sets that hold the condition, each named in its parent (a
      // set numbered between the two is a sibling's, not a parent).
      while (c < p) {
        // Sets between the deepest new one and the first known one are new as well, so each takes
        // its child as first item, without a connective. The connective goes to the known set,
        // below.
        append(p, -t);
        t = p;
        p = InnermostBelow(t, pos);
      }
      if (p < 1) {
        fail = {kQueryOutsideSets, "47-PROGRAM TERMINATED"};
        return false;
      }
      // For (#1=A) AND (#2=B), condition 1 gives set 1 the items 0, -2 and set 2 the item 1;
      // condition 2 then adds AND, -3 to set 1 and puts 2 in set 3.
      append(p, conn);
      append(p, -t);
      append(deepest, k);
      c = deepest;
    }
    std::vector<int>& first = items_[1];
    // A query that opens with a parenthesis has put condition 1's missing connective, 0, at the
    // front of set 1. Without it items and connectives alternate, starting with an item: -2, AND,
    // -3 in the example above.
    if (!first.empty() && first.front() == 0) first.erase(first.begin());
    // Store gives each item a column of its own, so a set may not outgrow the table's width.
    for (int s = 1; s <= sets_; ++s)
      if (static_cast<int>(items_[static_cast<size_t>(s)].size()) > kMaxSetItems) {
        fail = {kQueryConnectives, "44-AND/OR DEFINITION ERROR, OR MORE THAN " +
                                       NumberText(max_conditions_) + " CONDITIONS"};
        return false;
      }
    return true;
  }

  // Check E: operands and their types.
  bool CheckOperands(Encoded& out, Failure& fail) {
    out = {};
    // Entry 0 is dropped here, which moves set s to index s - 1.
    out.sets.assign(items_.begin() + 1, items_.end());
    for (int k = 1; k <= conditions_; ++k) {
      // A condition runs from just after its connective to just before the next. In "#1=A AND
      // #2=B" the connective is at 5 with length 5, giving the spans 1 to 4 and 10 to 13.
      const int from = k == 1 ? 1 : conn_pos_[static_cast<size_t>(k)] + conn_len_[static_cast<size_t>(k)];
      const int to = k == conditions_ ? Length() : conn_pos_[static_cast<size_t>(k + 1)] - 1;
      Encoded::Condition cond;
      if (!ReadCondition(k, from, to, out.pool, cond, fail)) return false;
      out.conditions.push_back(cond);
    }
    // Done once all conditions are read, because until then a plain ")" has to mean grouping.
    for (char& ch : out.pool) {
      if (ch == kOpenMask) ch = '(';
      if (ch == kCloseMask) ch = ')';
    }
    return true;
  }

  Failure OperandFailure(int k) const {
    return {kQueryOperand,
            "49-ERROR- TYPE/LENGTH/MORE THAN 16 DIGITS IN CONDITION " + NumberText(k)};
  }

  // An operand from text (a field number or a bare literal).
  bool Operand(std::string_view text, std::string& pool, OperandText& o, Failure& fail) {
    // A bare text starting with "#" is taken as a field. A value that starts with "#" has to be
    // quoted, since Quoted goes straight to Literal.
    if (!text.empty() && text.front() == '#') {
      const int n = FieldNumberOf(text.substr(1));
      if (!UsableQueryField(cb_, n)) {
        fail = {kQueryFieldNumber,
                "48- #" + NumberText(n) + " IS AN INVALID FIELD NUMBER "};
        return false;
      }
      o.type = NumericField(cb_, n) ? kOperandNumericField : kOperandAlphaField;
      o.ref = n;
      o.length = cb_.FieldTable(n, kDataLength);
      return true;
    }
    Literal(text, pool, o);
    return true;
  }

  void Literal(std::string_view text, std::string& pool, OperandText& o) {
    o.type = kOperandLiteral;
    o.literal = true;
    o.ref = static_cast<int>(pool.size()) + 1;
    o.length = static_cast<int>(text.size());
    o.text = std::string(text);
    pool += text;
  }

  // A quoted literal from the apostrophe at p; *end is the position after it.
  bool Quoted(int p, int to, std::string& pool, OperandText& o, int* end) {
    int close = p + 1;
    while (close <= to && At(close) != '\'') ++close;
    if (close > to) return false;
    // The 1-based position of the apostrophe is also the 0-based index of the character after it:
    // for 'AB' at 4 the closing one is at 7, and two characters are taken from index 4.
    Literal(std::string_view(q_).substr(static_cast<size_t>(p), static_cast<size_t>(close - p - 1)),
            pool, o);
    *end = close + 1;
    return true;
  }

  bool ReadCondition(int k, int from, int to, std::string& pool, Encoded::Condition& cond,
                     Failure& fail) {
    const int op_pos = op_pos_[static_cast<size_t>(k - 1)];
    int p = from;
    while (p <= to && At(p) == '(') ++p;
    // The prefix is looked for after the opening parentheses, so "([SCAN]#1=AB)" is read as a scan
    // and "[SCAN](#1=AB)" is not.
    if (std::string_view(q_).substr(static_cast<size_t>(p - 1)).starts_with("[SCAN]")) {
      cond.scan = 1;
      p += 6;
    }
    OperandText left, right;
    if (p <= to && At(p) == '\'') {
      int end = 0;
      if (!Quoted(p, to, pool, left, &end)) {
        fail = OperandFailure(k);
        return false;
      }
    } else {
      // The operator comes directly, so there is no left operand.
      if (op_pos <= p) {
        fail = OperandFailure(k);
        return false;
      }
      std::string_view text = std::string_view(q_).substr(static_cast<size_t>(p - 1),
                                                         static_cast<size_t>(op_pos - p));
      if (!Operand(text, pool, left, fail)) return false;
    }
    // The operator: up to two characters of "=", "<", ">".
    int op = 0;
    int r = op_pos;
    // The characters add up as "=" 1, "<" 2 and ">" 4, in either order: "<=" and "=<" give 3, ">="
    // and "=>" give 5, "<>" and "><" give 6. A character repeated adds nothing, so the code stays
    // within 1 to 6.
    for (int n = 0; n < 2 && r <= to; ++n, ++r) {
      char ch = At(r);
      if (ch == '=') op += op == 1 ? 0 : 1;
      else if (ch == '<') op += op == 2 ? 0 : 2;
      else if (ch == '>') op += op == 4 ? 0 : 4;
      else break;
    }
    if (r > to) {
      fail = OperandFailure(k);
      return false;
    }
    if (At(r) == '\'') {
      int end = 0;
      if (!Quoted(r, to, pool, right, &end)) {
        fail = OperandFailure(k);
        return false;
      }
    } else {
      std::string_view text =
          std::string_view(q_).substr(static_cast<size_t>(r - 1), static_cast<size_t>(to - r + 1));
      // A bare operand ends at the first ")", which closes a set: "ABC)" gives "ABC". Parentheses
      // in quoted literals are masked by now and cannot be met here.
      size_t paren = text.find(')');
      if (paren != std::string_view::npos) text = text.substr(0, paren);
      if (text.empty()) {
        fail = OperandFailure(k);
        return false;
      }
      if (!Operand(text, pool, right, fail)) return false;
    }
    if (!TypesAgree(left, right)) {
      fail = OperandFailure(k);
      return false;
    }
    cond.left_type = left.type;
    cond.left_ref = left.ref;
    cond.left_length = left.length;
    cond.op = op;
    cond.right_type = right.type;
    cond.right_ref = right.ref;
    cond.right_length = right.length;
    return true;
  }

  // A field passes on its length alone; a literal must also consist of number characters, though
  // their order is not checked.
  static bool NumberLike(const OperandText& o) {
    if (o.length > 16) return false;
    if (!o.literal) return true;
    return o.text.find_first_not_of("0123456789 +-.") == std::string::npos;
  }

  // At least one side must be a field. Against a numeric field the other side must look like a
  // number: with #6 numeric, "#6<200" passes and "#6<2A0" is refused with 49.
  static bool TypesAgree(const OperandText& l, const OperandText& r) {
    if (l.literal && r.literal) return false;
    auto numeric = [](int t) { return t == kOperandNumericField || t == kOperandConstant; };
    if (numeric(l.type) && !NumberLike(r)) return false;
    if (numeric(r.type) && !NumberLike(l)) return false;
    return true;
  }

  // Held by reference and only read, so the common block must outlive the encoder.
  const CommonBlock& cb_;
  std::string q_;
  int max_sets_ = 5, max_conditions_ = 10;
  int sets_ = 1, conditions_ = 1;
  std::vector<int> open_, close_;      // span of set s
  // Condition k is at index k - 1 here, whereas the connective tables below are indexed by k
  // itself.
  std::vector<int> op_pos_;            // operator position of condition k
  std::vector<int> connective_;        // connective before condition k
  std::vector<int> conn_pos_, conn_len_;
  // A set's items: k for a condition, -s for a nested set, with the connective code between two of
  // them.
  std::vector<std::vector<int>> items_;
};

void Store(CommonBlock& cb, const Encoded& e, std::string_view query) {
  // Clearing first removes rows and items left by a longer earlier query. It also empties
  // QueryText, so the text passed in must not be a view of that member.
  ClearQuery(cb);
  // The text is kept as typed, not in its compact form.
  cb.QueryText = std::string(query);
  for (size_t i = 0; i < e.conditions.size(); ++i) {
    const Encoded::Condition& c = e.conditions[i];
    const int k = static_cast<int>(i) + 1;
    const int values[7] = {c.left_type, c.left_ref, c.left_length, c.op,
                           c.right_type, c.right_ref, c.right_length};
    for (int col = 1; col <= 7; ++col)
      cb.QueryConditions(k, col) = static_cast<int16_t>(values[col - 1]);
    cb.ScanFlag(k) = static_cast<int16_t>(c.scan);
  }
  cb.LiteralPool = e.pool;
  for (size_t s = 0; s < e.sets.size(); ++s) {
    const int set = static_cast<int>(s) + 1;
    const std::vector<int>& items = e.sets[s];
    for (size_t j = 0; j < items.size(); ++j)
      cb.QuerySets(set, static_cast<int>(j) + 1) = static_cast<int16_t>(items[j]);
    cb.SetLength(set) = static_cast<int16_t>(items.size());
  }
}

}  // namespace

void ClearQuery(CommonBlock& cb) {
  cb.QueryText.clear();
  cb.QueryConditions.Fill(0);
  cb.ScanFlag.Fill(0);
  cb.LiteralPool.clear();
  cb.QuerySets.Fill(0);
  cb.SetLength.Fill(0);
}

bool UsableQueryField(const CommonBlock& cb, int n) {
  // The range test comes first because n indexes the tables read below.
  if (n < 1 || n > cb.FieldTotal || n > kMaxFieldsCapacity) return false;
  if (cb.FieldTable(n, kDataLength) <= 0) return false;
  if (cb.DerivedScreenFlag != 0 && cb.FieldTable(n, kVideoAttribute) == 3) return false;
  return true;
}

bool NumericField(const CommonBlock& cb, int n) {
  if (n < 1 || n > kMaxFieldsCapacity) return false;
  const std::string& spec = cb.FieldEditSpec(n);
  // The length is tested before the second character is read, so a shorter specification counts as
  // not numeric.
  return spec.size() >= 2 && cb.NumericTypeCodes.find(spec[1]) != std::string::npos;
}

int EncodeQuery(CommonBlock& cb, std::string_view query, std::string* message) {
  auto refuse = [&](const Failure& f) {
    if (message) *message = f.text;
    return f.code;
  };
  std::string compact;
  if (!CompactForm(query, compact))
    return refuse({kQueryQuotes, "42-QUERY CONSTRUCTION (QUOTES) ERROR"});
  if (message) message->clear();
  // A text of blanks alone ends up here too: it is accepted and removes the stored query.
  if (compact.empty()) {
    ClearQuery(cb);
    return kQueryAccepted;
  }
  MaskLiterals(compact);
  Encoded encoded;
  Failure fail;
  Encoder encoder(cb, compact);
  // Run fills only local results, so returning here leaves the common block untouched.
  if (!encoder.Run(encoded, fail)) return refuse(fail);
  Store(cb, encoded, query);
  return kQueryAccepted;
}

}  // namespace orbit
