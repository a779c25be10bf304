// The outside readers the printout tests check PDF files and HTML pages
// with: poppler's tools (pdfinfo, pdftotext, pdftoppm) and headless
// Chromium, which the test command installs (scripts/setup.sh --tests);
// and small gray images compared with golden ones at a tolerance.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbit::printouttest {

// "" when the readers are installed, else what to install. The tests of
// the readers skip without them, unless ORBIT_REQUIRE_READERS is set (as
// scripts/test.sh does), when they fail.
std::string MissingReaders();

// Runs a shell command; returns its standard output, and its exit status
// in *status.
std::string Shell(const std::string& command, int* status = nullptr);
std::string Quoted(const std::filesystem::path& path);

// The Chromium to run (ORBIT_CHROMIUM, else chromium, chromium-browser or
// google-chrome on the PATH); "" when there is none.
std::string Chromium();
// The command line of headless Chromium with the flags for this machine
// (a sandbox unless running as root) and a fresh profile in `profile`.
std::string HeadlessChromium(const std::filesystem::path& profile);

// An 8-bit gray image.
struct Gray {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // rows from the top
  unsigned char At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
// A PGM file (P5) as pdftoppm -gray writes it; empty when it cannot be read.
Gray ReadPgm(const std::filesystem::path& file);
// A PNG file (a screenshot), in gray.
Gray ReadPng(const std::filesystem::path& file);
Gray Crop(const Gray& image, int x, int y, int width, int height);
// Half the size: each pixel the mean of a 2 x 2 square.
Gray Halved(const Gray& image);
void WritePgm(const Gray& image, const std::filesystem::path& file);

// Compares with the golden image tests/unit/printout/golden/NAME (a text:
// "gray W H", then a line of W hexadecimal digits per row, the pixel's top
// four bits); ORBIT_UPDATE_GOLDEN=1 writes it instead. The images match
// when they have the same size, their pixels differ by at most 0.2 (of 15)
// on average and by more than 4 in at most 1 of 400 pixels: edges drawn a
// little otherwise pass, a print size drawn wrong (double width at normal
// width: 1 in 100) does not. On a mismatch
// the image is kept as a PGM file under the build's temporary folder and
// named in the failure.
void ExpectGoldenImage(const std::string& name, const Gray& image);

}  // namespace orbit::printouttest
