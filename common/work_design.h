// Work fields of the design hand-over between DESIGN and the designers
// (LAYSUB, LAYFORM, LAYPROC, LAYREL): what kind of design is edited, the
// window over it, whether records exist, the field order LAYSUB hands
// back, the save-as name, DESIGN's status word and the shared string
// table that carries the procedure descriptor.
#pragma once

#include <cstdint>
#include <string>

#include "common/table.h"
#include "common/work_definition.h"

namespace orbit {

// DesignKind values.
enum DesignKindCode : int16_t {
  kDesignScreen = 1,         // 1 or 2: a screen
  kDesignScreenKept = 2,     // a screen; with no entries the screen shown stays
  kDesignDerived = 3,        // a derived screen over a base screen's data file
  kDesignForm = 4,           // a report form
  // DESIGN's own marks of the designer it chains, read back by DESIGN
  // when the design comes back: LAYPROC and LAYREL do not read them.
  kDesignProcedure = 5,      // a report procedure (LAYPROC)
  kDesignRelations = 6,      // the relations of an application (LAYREL)
};

// DesignExitOption values the designers leave for DESIGN.
inline constexpr const char* kExitScreenAccepted = "1";
inline constexpr const char* kExitDerivedOrFormAccepted = "2";
inline constexpr const char* kExitProcedureSaved = "7";
inline constexpr const char* kExitDescriptorChanged = "8";
inline constexpr const char* kExitDesignAbandoned = "E";

// Elements of the shared string table; element ProcedureSlot (30) carries
// the procedure descriptor.
constexpr int kSharedStringCapacity = kMaxFieldsCapacity;
// Width of the procedure descriptor, blank-padded.
constexpr int kProcedureDescriptorWidth = 40;

struct DesignWork {
  // 1 or 2 screen, 3 derived screen, 4 form, 5 procedure, 6 relations
  // (DesignKindCode); written by DESIGN, read by LAYSUB, LAYFORM and by
  // DESIGN when the design comes back.
  int16_t DesignKind = 0;
  // Window rows of a form (3); written by DESIGN, read by LAYSUB.
  int16_t DesignPages = 0;
  // Design row and column in the top-left cell of the design area (1, 1
  // for a screen); written by DESIGN and LAYSUB, read by LAYSUB, LAYFORM.
  int16_t WindowRowOffset = 0;
  int16_t WindowColumnOffset = 0;
  // Column where the designers' mode lines and messages start; written by
  // DESIGN, read by LAYSUB and LAYFORM.
  int16_t DesignLeftColumn = 0;
  // 1 when the screen's data file already holds records; written by
  // DESIGN, read by LAYSUB.
  int16_t DataPresent = 0;
  // 1 lets data fields change while records exist if the record length
  // stays; written by DESIGN, read by LAYSUB.
  int16_t KeepRecordLength = 0;
  // 1 when a derived screen or form is saved under a new name; written by
  // DESIGN and LAYFORM, read by LAYSUB (derived screen) and DESIGN.
  int16_t SaveAsNewFlag = 0;
  // Name under which a derived screen is saved when SaveAsNewFlag is 1;
  // written by DESIGN, read by LAYSUB.
  std::string SaveAsFileName;
  // Per entry, its number when LAYSUB started (MaxFields + n for an entry
  // made since); kept by LAYSUB, read by LAYSUB's field-sequence step and
  // by DESIGN. The last row is LAYSUB's scratch entry.
  Table1<int16_t, kMaxFieldsCapacity + 1> SequenceOrigin;
  // Per position, the SequenceOrigin of the entry now standing there;
  // written by LAYSUB's field-sequence step, read by DESIGN.
  Table1<int16_t, kMaxFieldsCapacity + 1> FieldOrigin;
  // Per entry, the entry of the stored screen file it stands for while a
  // design goes back to LAYSUB after the consistency check (0: made
  // since), for CarriedOriginCount entries; 0 entries: none kept. Written
  // and read by DESIGN.
  int16_t CarriedOriginCount = 0;
  Table1<int16_t, kMaxFieldsCapacity + 1> CarriedOrigin;
  // 0 a new procedure (LAYPROC); views still built on the relations when
  // positive, 2 after LAYREL showed them (LAYREL); written by DESIGN, read
  // by LAYPROC and LAYREL.
  int16_t DesignStatus = 0;
  // Shared string table; element ProcedureSlot carries the procedure
  // descriptor (40 characters): written by DESIGN for an existing
  // procedure and by LAYPROC, read by LAYPROC and DESIGN.
  Table1<std::string, kSharedStringCapacity> SharedStrings;
};

}  // namespace orbit
