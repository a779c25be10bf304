// A self-contained HTML page of the printout: the font as a data URL, one
// <div class="page"> of the paper's size per page, in it one
// <div class="l"> per line, and in a line each run as a <span> at its place
// (CSS points), double width and condensed print scaled across, blocks as
// black cells. Nothing is loaded from elsewhere; the browser's print gives
// one sheet a page.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/cp437.h"
#include "printout/page_writers.h"

namespace orbit {

namespace {

// "12.5pt": points with at most three decimals.
std::string Pt(double points) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", points);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s + "pt";
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// The @font-face rule of the font file as a data URL (read once); empty
// when the file cannot be read, and the page names the font instead.
const std::string& FontFace(const PrintoutFont& font) {
  static std::once_flag once;
  static std::string rule;
  std::call_once(once, [&font] {
    std::ifstream in(font.file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof()) return;
    if (bytes.empty()) return;
    const bool otf = font.file.size() > 4 && (font.file.compare(font.file.size() - 4, 4, ".otf") == 0);
    rule = "@font-face{font-family:\"ORBIT Printout\";src:url(data:font/" +
           std::string(otf ? "otf" : "ttf") + ";base64," + Base64(bytes) + ")}\n";
  });
  return rule;
}

void AppendEscaped(std::string& out, char32_t cp) {
  switch (cp) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    case U'"': out += "&quot;"; break;
    default: AppendUtf8(out, cp);
  }
}

// The class of a run's pitch ("" for 10 characters an inch).
const char* PitchClass(Pitch pitch) {
  switch (pitch) {
    case Pitch::k5: return "d";
    case Pitch::k17: return "c";
    case Pitch::k8_5: return "e";
    case Pitch::k10: break;
  }
  return "";
}

class HtmlWriter : public PageWriter {
 public:
  HtmlWriter(PrintoutSink& sink, const PageGeometry& g, const PrintoutFont& font,
             const PrintoutSetup& setup)
      : sink_(sink) {
    std::string head =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"generator\" content=\"ORBIT\">\n<title>";
    for (char c : setup.title) {  // UTF-8
      if (c == '&' || c == '<' || c == '>' || c == '"') AppendEscaped(head, static_cast<char32_t>(c));
      else head += c;
    }
    const std::string paper = Pt(g.width) + " " + Pt(g.height);
    head += "</title>\n<style>\n" + FontFace(font) + "@page{size:" + paper + ";margin:0}\n" +
            "html{background:#808080}\nbody{margin:0;padding:12pt 0}\n" +
            ".page{position:relative;overflow:hidden;width:" + Pt(g.width) + ";height:" +
            Pt(g.height) +
            ";margin:0 auto 12pt;background:#fff;color:#000;box-shadow:0 0 4pt #404040}\n" +
            ".sheet{position:absolute;left:" + Pt(g.left) + ";top:" + Pt(g.top) +
            ";transform-origin:0 0;font-size:" + Pt(kCellPoints / font.advance) +
            ";line-height:" + Pt(kLinePoints) + ";font-family:\"ORBIT Printout\",\"" +
            font.family + "\",monospace";
    if (g.scale < 1) head += ";transform:scale(" + std::to_string(g.scale) + ")";
    head += "}\n.l{position:relative;height:" + Pt(kLinePoints) + "}\n" +
            ".l span{position:absolute;top:0;left:0;transform-origin:0 0;white-space:pre}\n";
    for (Pitch p : {Pitch::k5, Pitch::k17, Pitch::k8_5})
      head += std::string(".") + PitchClass(p) + "{transform:scaleX(" +
              std::to_string(CellPoints(p) / kCellPoints) + ")}\n";
    head += ".b{height:" + Pt(kLinePoints) + ";background:#000;overflow:hidden}\n" +
            "@media print{html,body{background:none;padding:0}"
            ".page{margin:0;box-shadow:none;break-after:page}}\n"
            "</style>\n</head>\n<body>\n";
    Write(head);
  }

  void Page(const PrintedPage& page) override {
    out_ = "<div class=\"page\"><div class=\"sheet\">\n";
    for (const PrintedLine& line : page.lines) {
      out_ += "<div class=\"l\">";
      for (const PrintedRun& run : line.runs) {
        out_ += "<span";
        const std::string cls = run.block ? "b" : PitchClass(run.pitch);
        if (!cls.empty()) out_ += " class=\"" + cls + "\"";
        if (run.x != 0 || run.block) {
          out_ += " style=\"left:" + Pt(run.x * kPointsPerUnit);
          if (run.block) out_ += ";width:" + Pt(CellPoints(run.pitch) * static_cast<double>(run.text.size()));
          out_ += "\"";
        }
        out_ += ">";
        for (char c : run.text)
          AppendEscaped(out_, run.block ? U'█' : Cp437ToUnicode(static_cast<uint8_t>(c)));
        out_ += "</span>";
      }
      out_ += "</div>\n";
    }
    out_ += "</div></div>\n";
    Write(out_);
  }

  int Finish(std::string*) override {
    Write("</body>\n</html>\n");
    return 0;
  }

 private:
  void Write(const std::string& text) {
    std::string cause;
    sink_.Write(text.data(), text.size(), &cause);  // the sink keeps a failure
  }

  PrintoutSink& sink_;
  std::string out_;
};

}  // namespace

std::unique_ptr<PageWriter> MakeHtmlWriter(PrintoutSink& sink, const PageGeometry& geometry,
                                           const PrintoutFont& font, const PrintoutSetup& setup) {
  return std::make_unique<HtmlWriter>(sink, geometry, font, setup);
}

}  // namespace orbit
