// The codes of the printer types: what the report programs send an OKIDATA
// or an EPSON printer for its print sizes, and the character its
// large-symbol glyphs are built of. The report module writes them
// (report/report.h) and the page renderer reads them back
// (printout/page_reader.h): one table for both.
#pragma once

#include <cstdint>
#include <string_view>

namespace orbit {

// The bytes a printer type needs for the print sizes, and the character of
// its large-symbol glyphs.
struct PrinterCodes {
  std::string_view type;  // first three letters of PrinterType
  std::string_view double_on, double_off;
  std::string_view half_on, half_off;
  uint8_t block_char;
};

// The codes of PrinterType (its first three letters); a type the table
// does not know gets no codes and a blank block character.
const PrinterCodes& PrinterCodesOf(std::string_view printer_type);

}  // namespace orbit
