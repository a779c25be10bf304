// Fuzz targets of the platform's readers: the item syntax of sequential
// files, ORBIT.INI with drive names, and key scripts.
#include <cmath>

#include "fuzz/fuzz.h"
#include "platform/errors.h"
#include "platform/keys.h"

namespace orbit::fuzz {

void FuzzItems(std::string_view input) {
  World w;
  w.Put("A:ITEMS.TXT", input);
  // Every way of reading the file to its end; each read moves on.
  const size_t bound = input.size() + 2;
  for (int way = 0; way < 4; ++way) {
    w.files.Close(1);
    Expect(w.files.OpenInput(1, "A:ITEMS.TXT") == 0, "the file opens");
    size_t reads = 0;
    for (;; ++reads) {
      Expect(reads <= bound, "a reader makes no progress");
      int e = 0;
      std::string text;
      int whole = 0;
      double number = 0;
      switch (way) {
        case 0: e = w.files.ReadItem(1, text); break;
        case 1: e = w.files.ReadNumber(1, number); break;
        case 2: e = w.files.ReadInt(1, whole); break;
        case 3: e = w.files.ReadLine(1, text); break;
      }
      if (e != 0) {
        Expect(e == kInputPastEnd, "a read fails only at the end");
        break;
      }
      Expect(text.size() <= (way == 3 ? input.size() : 255), "an item is at most 255 characters");
      Expect(std::isfinite(number), "a number read is finite");
      if (way != 3) w.files.AtEnd(1);
    }
  }
  w.files.Close(1);

  // A decimal number parses to a finite value.
  double value = 0;
  if (ParseDecimal(input, &value)) Expect(std::isfinite(value), "a parsed decimal is finite");

  // A quoted text reads back as written (a quote becomes the grave accent).
  std::string text(input.substr(0, 255));
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  w.Put("A:QUOTED.TXT", QuoteItem(text) + "," + QuoteItem(text) + "\r\n");
  Expect(w.files.OpenInput(2, "A:QUOTED.TXT") == 0, "the file opens");
  std::string expected = text;
  for (char& c : expected)
    if (c == '"') c = '`';
  for (int k = 0; k < 2; ++k) {
    std::string item;
    Expect(w.files.ReadItem(2, item) == 0 && item == expected, "a quoted text reads back");
  }
  Expect(w.files.AtEnd(2), "nothing is left after the items");
}

void FuzzSettings(std::string_view input) {
  // ORBIT.INI, then stored names to resolve (one a line) after the
  // separator.
  std::vector<std::string_view> parts = Parts(input, 2);
  World w;
  Settings s;
  s.Parse(parts[0]);
  // A written text parses to the same settings.
  Settings again;
  again.Parse(s.Text());
  Expect(again.Text() == s.Text(), "settings written read back alike");
  w.files.ApplySettings(s);
  w.printers.ApplySettings(s);
  // Folders of drives come from the settings; names never resolve outside
  // the folder of their drive. Links are refused unless the settings allow
  // them, as in an installation.
  for (char letter = 'A'; letter <= 'Z'; ++letter) w.drives.SetLinksAllowed(letter, false);
  w.drives.ApplySettings(s);
  std::string_view names = parts[1];
  for (int n = 0; n < 64 && !names.empty(); ++n) {
    size_t end = names.find('\n');
    std::string_view name = names.substr(0, end);
    names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
    Drives::Resolved r = w.drives.Resolve(name);
    if (r.error != 0) {
      Expect(r.error == kBadFileName || r.error == kDiskNotReady, "a refusal is 64 or 71");
      continue;
    }
    const std::filesystem::path folder = w.drives.Folder(r.drive);
    auto f = folder.begin();
    auto p = r.path.begin();
    for (; f != folder.end(); ++f, ++p)
      Expect(p != r.path.end() && *f == *p, "a name resolves inside its drive folder");
    for (; p != r.path.end(); ++p)
      Expect(*p != ".." && *p != ".", "a resolved name does not climb out");
  }
}

void FuzzKeyScript(std::string_view input) {
  KeyScriptResult r = ParseKeyScript(input);
  if (!r.error.empty()) return;
  // The keys written as a script read back as the same keys.
  std::string script;
  for (const Key& k : r.keys) script += KeyScriptName(k);
  KeyScriptResult again = ParseKeyScript(script);
  Expect(again.error.empty() && again.keys == r.keys, "a script of key names reads back");
  HeadlessConsole con;
  Expect(con.AddScript(input), "the console takes a good script");
  Expect(con.KeysLeft() == r.keys.size(), "the console holds every key");
}

}  // namespace orbit::fuzz
