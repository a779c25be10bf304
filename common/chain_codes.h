// Values of ChainCode: what the next program is to do. A program sets its
// own codes for the programs it chains; every value in use has a name here.
// Some also tell the program chained the context it works in (ContextOf,
// common/context.h); shared routines take their context as a parameter and
// never read ChainCode.
#pragma once

#include <cstdint>

namespace orbit {

// -1 or less: the chained program takes its restart path.
constexpr int16_t kChainRestart = -1;
constexpr bool IsRestartCode(int code) { return code <= kChainRestart; }

// The main menu's dispatch codes (main-menu options 1-7).
constexpr int16_t kChainDataEntry = 0;   // PANMAIN (options 2 and 3); data-entry context
constexpr int16_t kChainHelp = 1;        // HELP (option 5)
constexpr int16_t kChainDesign = 2;      // DESIGN (option 1); screen-designer context
constexpr int16_t kChainReshape = 3;     // RESHAPE (option 7)
constexpr int16_t kChainAdmin = 4;       // ADMIN (option 6)
constexpr int16_t kChainReport = 6;      // RPTMAIN (option 4); report context

// Added to ChainCode around the loading of a look-up file's definition, so
// that the definition goes to channel 4 and only its titles and field
// table are taken; codes at or above it select that loader mode.
constexpr int16_t kChainLookupLoad = 9;

// PANMAIN chains RESHAPE with all files closed.
constexpr int16_t kChainReshapeFromEntry = 30;

// PANMAIN and PANMULTI chain the data-entry siblings.
constexpr int16_t kChainUpdateAfterQuery = 103;  // PANUPDT, query set-up left with F3
constexpr int16_t kChainIndexUpdate = 104;       // PANINDEX, after a multi-record run
constexpr int16_t kChainUpdateAndBrowse = 105;   // PANUPDT, query set-up left with F3 in single-record work
constexpr int16_t kChainSingleRecord = 107;      // PANDATA
constexpr int16_t kChainLookupVisit = 109;       // PANMAIN's file look-up visit, and PANUPDT after it

}  // namespace orbit
