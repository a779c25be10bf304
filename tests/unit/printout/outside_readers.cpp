/*
 * Lets the printout tests look at output through programs and libraries from outside the project.
 * Shell runs the command lines, Quoted makes paths fit for them, and MissingReaders tells whether
 * the tools are there at all. Rendered pages come back through ReadPgm or ReadPng as Gray images
 * of one byte a pixel, which Crop and Halved cut down. ExpectGoldenImage then compares such an
 * image with a stored one, with some tolerance, or stores it anew when the environment asks for
 * that.
 */
#include "tests/unit/printout/outside_readers.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace orbit::printouttest {

namespace fs = std::filesystem;

// Returns what the command wrote to standard output; standard error is not captured unless the
// command redirects it. The status, if wanted, is the exit code, or -1 when the command could not
// be started or did not exit normally.
std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // Comes after reading to the end, because pclose waits for a command that could otherwise be
  // stuck on a full pipe.
  const int s = ::pclose(p);
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

// Inside single quotes the shell takes everything literally except the quote itself, which is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string Quoted(const fs::path& path) {
  std::string q = "'";
  for (char c : path.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Chromium() {
  // A set but empty variable counts as not given; a path given here is used without checking that
  // it exists.
  if (const char* given = std::getenv("ORBIT_CHROMIUM"); given && *given) return given;
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    int status = 0;
    const std::string path = Shell(std::string("command -v ") + name + " 2>/dev/null", &status);
    // The shell's answer ends in a newline, which would otherwise become part of the quoted
    // program name.
    if (status == 0 && !path.empty()) return path.substr(0, path.find('\n'));
  }
  return "";
}

// Gives only the front of a command line, to which the caller adds what to do. The profile
// directory keeps the run apart from a user's own browser data, and the scale factor of 1 keeps
// image sizes independent of the display.
std::string HeadlessChromium(const fs::path& profile) {
  // Without the background-networking flags Chromium tries to reach hosts
  // this machine has no way to; as root it starts only without its sandbox.
  std::string command = Quoted(Chromium()) +
                        " --headless --disable-gpu --disable-quic --no-first-run"
                        " --disable-background-networking --disable-component-update"
                        " --disable-sync --hide-scrollbars --force-device-scale-factor=1"
                        " --user-data-dir=" + Quoted(profile);
  if (::geteuid() == 0) command += " --no-sandbox";
  return command;
}

// An empty result means that everything was found. The four tools are reported under one package
// name, so the first one missing ends the search.
std::string MissingReaders() {
  std::string missing;
  for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm", "pdffonts"}) {
    int status = 0;
    Shell(std::string("command -v ") + tool + " >/dev/null 2>&1", &status);
    if (status != 0) {
      missing = "poppler-utils";
      break;
    }
  }
  if (Chromium().empty()) missing += std::string(missing.empty() ? "" : " and ") + "chromium";
  return missing.empty() ? "" : "the printout tests read with " + missing + " (scripts/setup.sh --tests installs them)";
}

// Accepts binary PGM with a maximum of 255 only, and returns an empty image for anything else; a
// comment line in the header makes the number parsing fail too.
Gray ReadPgm(const fs::path& file) {
  Gray g;
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> g.width >> g.height >> maxval;
  if (!in || magic != "P5" || maxval != 255 || g.width <= 0 || g.height <= 0) return {};
  // Exactly one whitespace byte separates the header from the pixels. Skipping more would swallow
  // pixels whose values happen to be whitespace codes, such as 32.
  in.get();
  g.pixels.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  // A file shorter than its header promises fails here instead of giving a partly filled image.
  if (!in) return {};
  return g;
}

Gray ReadPng(const fs::path& file) {
  Gray g;
  // On failure cairo returns a surface in an error state, not null, so the status is checked and
  // the surface is destroyed either way.
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    g.width = cairo_image_surface_get_width(s);
    g.height = cairo_image_surface_get_height(s);
    // Rows can be padded, so each is found by the stride and not by width times four.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const cairo_format_t format = cairo_image_surface_get_format(s);
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        unsigned char v = 0;
        if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) {
          uint32_t p;
          // Cairo keeps a pixel as a 32-bit number in native byte order, so the shifts below pick
          // the right channels on any machine.
          std::memcpy(&p, data + y * stride + x * 4, 4);
          const unsigned r = (p >> 16) & 255, gr = (p >> 8) & 255, b = p & 255;
          // The weights add up to 1000, so white stays 255 and pure red becomes 76. Alpha is
          // ignored, and as cairo premultiplies colours, a fully transparent pixel reads as black.
          v = static_cast<unsigned char>((r * 299 + gr * 587 + b * 114) / 1000);
        }
        g.pixels.push_back(v);
      }
    }
  }
  cairo_surface_destroy(s);
  return g;
}

// The result always has the size asked for, with white where it reaches past the right or bottom
// edge. Only those edges are checked, so x and y must not be negative.
Gray Crop(const Gray& image, int x, int y, int width, int height) {
  Gray g;
  g.width = width;
  g.height = height;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      g.pixels.push_back(x + c < image.width && y + r < image.height ? image.At(x + c, y + r) : 255);
  return g;
}

// Each pixel is the mean of a two by two block, the added 2 rounding to nearest: 10, 10, 11 and 11
// give 44 / 4 = 11. An odd last column or row is dropped.
Gray Halved(const Gray& image) {
  Gray g;
  g.width = image.width / 2;
  g.height = image.height / 2;
  for (int r = 0; r < g.height; ++r)
    for (int c = 0; c < g.width; ++c)
      g.pixels.push_back(static_cast<unsigned char>(
          (image.At(2 * c, 2 * r) + image.At(2 * c + 1, 2 * r) + image.At(2 * c, 2 * r + 1) +
           image.At(2 * c + 1, 2 * r + 1) + 2) / 4));
  return g;
}

void WritePgm(const Gray& image, const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "P5\n" << image.width << " " << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
}

// A golden image is text: a header line, then one hex digit a pixel holding its upper four bits,
// so 200 is stored as c.
void ExpectGoldenImage(const std::string& name, const Gray& image) {
  const fs::path path = fs::path(ORBIT_SOURCE_DIR) / "tests/unit/printout/golden" / name;
  const char* digits = "0123456789abcdef";
  // Any value, even an empty one, turns the comparison into a rewrite, and the test then passes
  // without checking.
  if (std::getenv("ORBIT_UPDATE_GOLDEN")) {
    std::ofstream out(path);
    out << "gray " << image.width << " " << image.height << "\n";
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) out << digits[image.At(x, y) >> 4];
      out << "\n";
    }
    return;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << "missing golden image " << path;
  std::string tag;
  int width = 0, height = 0;
  in >> tag >> width >> height;
  const fs::path kept = fs::temp_directory_path() / ("orbit-" + name + ".pgm");
  // Written before the size checks, so the image is there to look at whichever of them fails.
  WritePgm(image, kept);
  ASSERT_EQ(tag, "gray");
  ASSERT_EQ(width, image.width) << "image kept as " << kept;
  ASSERT_EQ(height, image.height) << "image kept as " << kept;
  long total = 0, far = 0;
  for (int y = 0; y < height; ++y) {
    std::string row;
    in >> row;
    ASSERT_EQ(static_cast<int>(row.size()), width) << path << " row " << y;
    for (int x = 0; x < width; ++x) {
      const int want = static_cast<int>(std::string_view(digits).find(row[static_cast<size_t>(x)]));
      const int diff = std::abs(want - (image.At(x, y) >> 4));
      total += diff;
      if (diff > 4) ++far;
    }
  }
  // For 200 by 100 pixels the differences may total 4000 levels and 50 pixels may be far off. A
  // hundred pixels wrong by 15 levels total only 1500 and pass the mean, but the second limit
  // catches them.
  const double pixels = static_cast<double>(width) * height;
  EXPECT_LE(static_cast<double>(total) / pixels, 0.2)
      << "mean difference from " << path << "; image kept as " << kept
      << " (ORBIT_UPDATE_GOLDEN=1 writes the golden image anew)";
  EXPECT_LE(static_cast<double>(far) / pixels, 0.0025)
      << "pixels far from " << path << "; image kept as " << kept;
}

}  // namespace orbit::printouttest
