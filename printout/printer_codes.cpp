#include "printout/printer_codes.h"

namespace orbit {

namespace {

// DOUBL and HALF codes of the printer types: Okidata switches the pitch
// (US 5 cpi, GS 17 cpi, RS back to 10 cpi), Epson uses ESC W for double
// width and SI / DC2 for condensed print.
constexpr PrinterCodes kPrinterCodes[] = {
    {"OKI", "\x1F", "\x1E", "\x1D", "\x1E", 191},
    {"EPS", "\x1BW1", "\x1BW0", "\x0F", "\x12", 223},
};
constexpr PrinterCodes kPlainPrinter = {"", "", "", "", "", ' '};

}  // namespace

const PrinterCodes& PrinterCodesOf(std::string_view printer_type) {
  const std::string_view type = printer_type.substr(0, 3);
  for (const PrinterCodes& c : kPrinterCodes)
    if (c.type == type) return c;
  return kPlainPrinter;
}

}  // namespace orbit
