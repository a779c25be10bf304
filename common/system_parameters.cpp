#include "common/system_parameters.h"

#include <algorithm>
#include <cstdlib>

#include "platform/password.h"

namespace orbit {

SystemParameters DefaultSystemParameters(const Settings& settings) {
  SystemParameters p;
  std::string hash = settings.Get("system", "password-hash");
  if (IsProtectedForm(hash)) {
    p.SystemPassword = hash;
  } else {
    std::string plain = settings.Get("system", "password");
    if (!plain.empty()) p.SystemPassword = ProtectPassword(plain);
  }
  return p;
}

namespace {

int ToInt(const std::string& item) {
  std::string digits;
  for (char c : item)
    if (c != ' ') digits += c;
  char* end = nullptr;
  long v = std::strtol(digits.c_str(), &end, 10);
  if (digits.empty() || (end && *end != '\0')) return 0;
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return static_cast<int>(v);
}

std::string Cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// Items of a fixed width ("MONO ", "MULTI ", "NONE     ", access names):
// an unquoted item loses its trailing blanks, which are put back here.
std::string Fixed(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

int ReadParmSys(Runtime& rt, std::string_view name, SystemParameters& p) {
  const int ch = 1;
  rt.files.Close(ch);
  if (rt.files.OpenInput(ch, name) != 0) return 0;
  int count = 0;
  std::string item;
  for (int i = 1; i <= 15; ++i) {
    if (rt.files.ReadItem(ch, item) != 0) break;
    switch (i) {
      case 1: p.ProgramDrive = Cut(item, 2); break;
      case 2: p.AdminDrive = Cut(item, 2); break;
      case 3: p.DisplayType = Fixed(item, 5); break;
      case 4: p.PrinterType = Cut(item, 7); break;
      case 5: p.LinesPerPage = ToInt(item); break;
      case 6: p.DisplayFrame = Fixed(item, 9); break;
      case 7: p.ProgramDisks = Fixed(item, 6); break;
      case 8: p.SymbolSize = Cut(item, 7); break;
      case 9: p.LastDriveLetter = Cut(item, 1); break;
      case 10: p.SymbolWidth = ToInt(item); break;
      case 11: p.SymbolHeight = ToInt(item); break;
      case 12:
        // The protected form, or four plain characters of an older file.
        if (item.empty()) {
          // No password of its own: the installation's default stands.
        } else if (IsProtectedForm(item)) {
          p.SystemPassword = item;
        } else {
          std::string plain = Fixed(item, 4);
          std::string prot = ProtectPassword(plain);
          if (!prot.empty()) p.SystemPassword = prot;
        }
        break;
      case 13: p.WorkDirectory = Cut(item, 64); break;
      case 14:
        // Levels run from 1 to 5; a damaged value takes the nearest level.
        p.ExperienceLevel = std::clamp(ToInt(item), 1, 5);
        break;
      case 15: p.DefaultAccessName = Fixed(item, 4); break;
    }
    ++count;
  }
  rt.files.Close(ch);
  return count;
}

std::string ParmSysText(const SystemParameters& p) {
  std::string s;
  auto str = [&](const std::string& v) { s += QuoteItem(v); s += ','; };
  auto num = [&](int v) { s += std::to_string(v); s += ','; };
  str(p.ProgramDrive);
  str(p.AdminDrive);
  str(p.DisplayType);
  str(p.PrinterType);
  num(p.LinesPerPage);
  str(p.DisplayFrame);
  str(p.ProgramDisks);
  str(p.SymbolSize);
  str(p.LastDriveLetter);
  num(p.SymbolWidth);
  num(p.SymbolHeight);
  str(p.SystemPassword);
  str(p.WorkDirectory);
  num(p.ExperienceLevel);
  s += QuoteItem(p.DefaultAccessName);
  s += "\r\n";
  return s;
}

int WriteParmSysFile(Runtime& rt, std::string_view name, const SystemParameters& p) {
  // It holds the protected system password: its owner alone reads it.
  return rt.files.ReplaceWhole(name, ParmSysText(p), Files::Readers::kOwnerOnly);
}

}  // namespace orbit
