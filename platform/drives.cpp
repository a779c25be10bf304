/*
 * Maps drive letters A to Z to host folders and turns a stored name such as "b:cust.dat" into a
 * host path inside the folder of its drive. Three arrays indexed by letter minus 'A' hold the
 * folder, the read-only mark and the links-allowed mark, and the setters fill them directly or
 * from the [drives] settings. Resolve reads that state: it picks the drive, checks and upper-cases
 * the components, asks whether the folder is there, and then has StaysInside follow the symbolic
 * links on the way. Refusals come back as an error number with a cause, not as exceptions.
 */
#include "platform/drives.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "platform/errors.h"
#include "platform/settings.h"

namespace orbit {

namespace fs = std::filesystem;

Drives::Drives(fs::path home) : home_(std::move(home)) {
  for (int i = 0; i < 26; ++i)
    folders_[i] = home_ / std::string(1, static_cast<char>('A' + i));
}

// A relative folder is taken from the home: with home /h, the value "data/x/../b" for letter B
// gives /h/data/b. A letter outside A to Z changes nothing.
void Drives::SetFolder(char letter, fs::path folder) {
  int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  // An empty setting names no folder and keeps the default one.
  if (i < 0 || i >= 26 || folder.empty()) return;
  fs::path f = (folder.is_absolute() ? folder : home_ / folder).lexically_normal();
  // "D:/data/" and "D:/data" are one folder; a trailing separator would
  // leave an empty last component that no stored name matches.
  if (!f.has_filename() && f.has_relative_path()) f = f.parent_path();
  folders_[i] = std::move(f);
}

void Drives::SetReadOnly(char letter, bool read_only) {
  int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (i >= 0 && i < 26) read_only_[i] = read_only;
}

fs::path Drives::Folder(char letter) const {
  int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (i < 0 || i >= 26) return {};
  return folders_[i];
}

// The error_code form of is_directory does not throw, so a folder that cannot be examined counts
// as not ready.
bool Drives::IsReady(char letter) const {
  fs::path f = Folder(letter);
  std::error_code ec;
  return !f.empty() && fs::is_directory(f, ec);
}

void Drives::SetLinksAllowed(char letter, bool allowed) {
  int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (i >= 0 && i < 26) links_allowed_[i] = allowed;
}

bool Drives::LinksAllowed(char letter) const {
  int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  return i >= 0 && i < 26 && links_allowed_[i];
}

bool Drives::IsReadOnly(char letter) const {
  int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  return i >= 0 && i < 26 && read_only_[i];
}

namespace {

// Where `rel` inside the folder `base` (a canonical path) leads with every
// symbolic link followed, the missing tail taken as it is (a dangling link
// leads where it points). False for a loop of links.
bool FollowLinks(const fs::path& base, const fs::path& rel, fs::path* out) {
  std::vector<fs::path> todo(rel.begin(), rel.end());
  std::reverse(todo.begin(), todo.end());
  fs::path cur = base;
  int links = 0;
  while (!todo.empty()) {
    fs::path comp = std::move(todo.back());
    todo.pop_back();
    if (comp.empty() || comp == ".") continue;
    // Going to the parent is right here because cur holds no unresolved link: the links before
    // this point have already been replaced by their targets.
    if (comp == "..") {
      cur = cur.parent_path();
      continue;
    }
    // An absolute link target begins with this component, so the walk starts again from the root.
    if (comp == "/") {
      cur = "/";
      continue;
    }
    fs::path next = cur / comp;
    struct stat st;
    if (::lstat(next.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      cur = std::move(next);
      continue;
    }
    // A loop of links would keep refilling the stack; the 41st link ends the walk.
    if (++links > 40) return false;
    std::error_code ec;
    fs::path target = fs::read_symlink(next, ec);
    if (ec) return false;
    std::vector<fs::path> parts(target.begin(), target.end());
    // The target's parts are pushed in reverse so that its first part is popped next, before the
    // rest of the original path. A relative target is thus taken from cur, the folder that holds
    // the link.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo.push_back(*it);
  }
  *out = cur;
  return true;
}

// Compares whole components, so /h/CC is not inside /h/C as a plain text prefix test would have
// it. The base itself counts as inside.
bool Inside(const fs::path& base, const fs::path& p) {
  auto b = base.begin(), q = p.begin();
  for (; b != base.end(); ++b, ++q)
    if (q == p.end() || *b != *q) return false;
  return true;
}

}  // namespace

bool StaysInside(const fs::path& base, const fs::path& rel, const std::string& where,
                 std::string* cause) {
  std::error_code ec;
  // The base must be canonical because FollowLinks builds on it and Inside compares with it; a
  // link in the base's own path would otherwise make the two differ. It must also exist, or
  // canonical reports an error.
  const fs::path canonical = fs::canonical(base, ec);
  fs::path target;
  std::string why;
  if (ec) why = where + " cannot be read (" + ec.message() + ")";
  else if (!FollowLinks(canonical, rel, &target)) why = "its symbolic links form a loop or cannot be read";
  else if (!Inside(canonical, target)) why = "a symbolic link leads outside " + where;
  if (cause) *cause = why;
  return why.empty();
}

bool ValidNameComponent(std::string_view c) {
  if (c.empty() || c.size() > 64 || c == "." || c == "..") return false;
  for (unsigned char ch : c) {
    // Codes 33 to 126 leave out blanks, control characters and bytes beyond ASCII. The set below
    // holds both separators and the colon, so a component cannot bring in another folder or drive.
    if (ch < 33 || ch > 126) return false;
    if (std::string_view("\"*+,/:;<=>?[\\]|").find(static_cast<char>(ch)) !=
        std::string_view::npos)
      return false;
  }
  return true;
}

// "b:cust.dat" gives drive B and the path of CUST.DAT in B's folder; without a prefix the current
// drive is used. r.path stays empty on error, while r.drive may already be set.
Drives::Resolved Drives::Resolve(std::string_view name) const {
  Resolved r;
  r.drive = current_;
  // Trailing blanks are not part of a DOS name.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  if (name.size() >= 2 && name[1] == ':') {
    int letter = std::toupper(static_cast<unsigned char>(name[0]));
    if (letter < 'A' || letter > 'Z') {
      r.error = kBadFileName;
      r.cause = "no such drive letter";
      return r;
    }
    r.drive = static_cast<char>(letter);
    name.remove_prefix(2);
  }
  fs::path rel;
  size_t start = 0;
  bool any = false;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    std::string comp(name.substr(start, end - start));
    if (!comp.empty()) {
      for (char& ch : comp) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (!ValidNameComponent(comp)) {
        r.error = kBadFileName;
        r.cause = "\"" + comp.substr(0, 64) + "\" is not a file name";
        return r;
      }
      rel /= comp;
      any = true;
    } else if (end != name.size() && start != 0 && end == start) {
      // Empty component between separators ("A\\B") is tolerated.
    }
    start = end + 1;
  }
  if (!any) {
    r.error = kBadFileName;
    r.cause = "no file named";
    return r;
  }
  // Readiness is tested before the links, since StaysInside can only work on a folder that exists.
  if (!IsReady(r.drive)) {
    r.error = kDiskNotReady;
    r.cause = "the folder of drive " + std::string(1, r.drive) + ": is missing";
    return r;
  }
  r.path = Folder(r.drive) / rel;
  if (!LinksAllowed(r.drive) &&
      !StaysInside(Folder(r.drive), rel, "the folder of drive " + std::string(1, r.drive) + ":",
                   &r.cause)) {
    r.error = kBadFileName;
    r.path.clear();
  }
  return r;
}

void Drives::LoadSettings(const fs::path& settings_file) {
  Settings s;
  if (s.Load(settings_file)) ApplySettings(s);
}

void Drives::ApplySettings(const Settings& s) {
  if (const auto* sec = s.Section("drives")) {
    for (const auto& [key, value] : *sec) {
      if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
        SetFolder(key[0], value);
      } else if (key == "current" && !value.empty()) {
        SetCurrent(static_cast<char>(std::toupper(static_cast<unsigned char>(value[0]))));
      } else if (key == "read-only") {
        // Characters other than letters are skipped, so "B C" and "BC" mean the same. Letters are
        // only switched on here; a mark set earlier stays when the new settings omit its letter.
        for (char ch : value)
          if (std::isalpha(static_cast<unsigned char>(ch))) SetReadOnly(ch, true);
      } else if (key == "links") {
        for (char ch : value)
          if (std::isalpha(static_cast<unsigned char>(ch))) SetLinksAllowed(ch, true);
      }
    }
  }
}

}  // namespace orbit
