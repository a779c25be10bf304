// The context in which a shared routine works, which its caller gives:
// the keys the line editor returns besides Enter, F1-F5, Alt+F4 and a
// full field (EditLine), whether the frame's left edge reaches the last
// row (ClearScreenWithFrame), and whether a check lists its rule messages
// down a cleared screen (RuleMessages).
//
// A program knows its context: most have one, the designers' prompts use
// kPrompt, and a program whose context depends on how it was reached
// takes it from the ChainCode it arrived with (ContextOf, once, at its
// start). No shared routine reads ChainCode for it.
#pragma once

#include <cstdint>

#include "common/chain_codes.h"

namespace orbit {

enum class Context : int8_t {
  // ORBIT1, ADMIN, HELP, the utilities: the plain keys only.
  kPlain,
  // Data entry, and the designers' full checks and matches: also F6, Home,
  // End, Up and Down (Left at the field's start is Up); the rule checks
  // list their messages.
  kDataEntry,
  // The designers: also End; the frame's left edge reaches the last row.
  kDesign,
  // The report programs: also End, Up and Down (Left at the field's start
  // is Up), Backspace and Left before the field's start, and in a
  // one-column field F7-F10 and Alt+1-Alt+8.
  kReport,
  // The help prompt, the user notes, the designers' and keepers' name and
  // command prompts: also End, PgUp, PgDn, Backspace and Left before the
  // field's start.
  kPrompt,
};

// The context of a program reached with ChainCode `chain_code` (its
// prologue's chain_code): kChainDataEntry data entry, kChainDesign design,
// kChainReport report, anything else plain.
constexpr Context ContextOf(int chain_code) {
  switch (chain_code) {
    case kChainDataEntry: return Context::kDataEntry;
    case kChainDesign: return Context::kDesign;
    case kChainReport: return Context::kReport;
    default: return Context::kPlain;
  }
}

}  // namespace orbit
