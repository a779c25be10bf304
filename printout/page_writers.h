// The two kinds of page file of a printout (printout/printout.h): each
// takes the pages one by one and writes them to a sink as they come.
#pragma once

#include <memory>
#include <string>

#include "printout/font.h"
#include "printout/page_reader.h"
#include "printout/printout.h"

namespace orbit {

// Sizes on the printer's paper, in points (1/72 inch).
constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;
constexpr double kLinePoints = 12;         // 6 lines an inch
constexpr double kCellPoints = 7.2;        // a character at 10 an inch
constexpr double kBaselinePoints = 9.3;    // from the top of a line
constexpr double kFramePoints = 576;       // the 8-inch line of 80 characters

inline double CellPoints(Pitch pitch) { return PitchWidth(pitch) * kPointsPerUnit; }

class PageWriter {
 public:
  virtual ~PageWriter() = default;
  virtual void Page(const PrintedPage& page) = 0;
  // Ends the file: 0, or an error number with the reason in *cause (a
  // failed write of the sink is reported by the sink itself).
  virtual int Finish(std::string* cause) = 0;
};

std::unique_ptr<PageWriter> MakePdfWriter(PrintoutSink& sink, const PageGeometry& geometry,
                                          const PrintoutFont& font, const PrintoutSetup& setup);
std::unique_ptr<PageWriter> MakeHtmlWriter(PrintoutSink& sink, const PageGeometry& geometry,
                                           const PrintoutFont& font, const PrintoutSetup& setup);

}  // namespace orbit
