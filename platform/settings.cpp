/*
 * Parses INI text into a map of sections and keys, prints it back, and replaces a plain password
 * in a settings file with its protected form. Load and ProtectSettingsFile share ReadRest and
 * Parse. The latter uses the parsed values only to look for an existing hash, then edits the raw
 * lines, so comments and line order survive, which they would not through Text.
 */
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/password.h"

namespace orbit {
namespace {
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The rest of the file, read a block at a time; false when it cannot be
// read.
bool ReadRest(std::ifstream& in, std::string& text) {
  char block[4096];
  // The last, short read sets the fail state but still delivers bytes, so they are appended before
  // the test: 5000 bytes arrive as 4096 and then 904. Afterwards bad() tells a read error from the
  // plain end of the file.
  do {
    in.read(block, sizeof block);
    text.append(block, static_cast<size_t>(in.gcount()));
  } while (in);
  return !in.bad();
}

}  // namespace

bool Settings::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string text;
  if (!ReadRest(in, text)) return false;
  // Parsing starts only after the whole file was read, so a failed read changes no setting. Values
  // already held stay unless the file names them again.
  Parse(text);
  return true;
}

void Settings::Parse(std::string_view text) {
  std::string section;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string t = Trim(std::string(text.substr(start, end - start)));
    start = end + 1;
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    if (t.front() == '[' && t.back() == ']') {
      section = Trim(t.substr(1, t.size() - 2));
      // Creates the section even if no key follows, so Section returns an empty map for it rather
      // than nullptr.
      sections_[section];
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    // The first "=" splits the line, so "a = b=c" stores "b=c" under "a". A repeated key takes the
    // later value, and keys before any header go into the section with the empty name.
    sections_[section][Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
  }
}

std::string Settings::Get(const std::string& section, const std::string& key,
                          const std::string& fallback) const {
  auto s = sections_.find(section);
  if (s == sections_.end()) return fallback;
  auto k = s->second.find(key);
  return k == s->second.end() ? fallback : k->second;
}

bool Settings::Has(const std::string& section, const std::string& key) const {
  auto s = sections_.find(section);
  return s != sections_.end() && s->second.count(key) > 0;
}

// The result points into this object and must not be used after it is gone.
const std::map<std::string, std::string>* Settings::Section(
    const std::string& section) const {
  auto s = sections_.find(section);
  return s == sections_.end() ? nullptr : &s->second;
}

void Settings::Set(const std::string& section, const std::string& key,
                   const std::string& value) {
  sections_[section][key] = value;
}

std::string Settings::Text() const {
  std::ostringstream out;
  for (const auto& [name, keys] : sections_) {
    out << "[" << name << "]\n";
    for (const auto& [k, v] : keys) out << k << " = " << v << "\n";
    out << "\n";
  }
  return out.str();
}

bool MakeOwnerOnly(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  // A file that does not exist counts as success, as there is nothing to restrict.
  if (!std::filesystem::exists(file, ec)) return true;
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  if (ec && error) *error = file.string() + ": " + ec.message();
  return !ec;
}

bool ProtectSettingsFile(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = file.string() + ": " + why;
    return false;
  };
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::string text;
  if (!ReadRest(in, text)) return fail("cannot be read");
  in.close();
  Settings settings;
  settings.Parse(text);
  bool protected_there = IsProtectedForm(settings.Get("system", "password-hash"));
  // The lines again, the plain password replaced.
  std::string out, section;
  bool changed = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The line keeps its own line end, so lines that are not replaced are copied byte for byte,
    // including a last line without a newline.
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, next - start);
    start = next;
    const std::string t = Trim(line);
    if (!t.empty() && t.front() == '[' && t.back() == ']') section = Trim(t.substr(1, t.size() - 2));
    const size_t eq = t.find('=');
    if (section == "system" && !t.empty() && t[0] != '#' && t[0] != ';' && eq != std::string::npos &&
        Trim(t.substr(0, eq)) == "password") {
      changed = true;
      // With a protected form already present, the plain line is dropped and not hashed; this also
      // covers further password lines after the first.
      if (protected_there) continue;
      const std::string form = ProtectPassword(Trim(t.substr(eq + 1)));
      // Returns before anything is written, so the file keeps its contents.
      if (form.empty()) return fail("the password cannot be protected");
      out += "password-hash = " + form + "\n";
      protected_there = true;
      continue;
    }
    out += line;
  }
  if (changed) {
    // Written beside the file, readable by its owner only from the start,
    // then moved over it.
    std::filesystem::path tmp = file;
    // Appends to the name itself, keeping the new file in the same folder, where rename can
    // replace the old one in a single step.
    tmp += ".$$$";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    const char* p = out.data();
    size_t left = out.size();
    // The mode given to open applies only to a file it creates; a leftover temporary file would
    // keep its wider permissions without this.
    int err = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    while (!err && left > 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      // A write of 0 bytes is turned into EIO, since retrying it could loop forever.
      if (n <= 0) {
        err = n < 0 ? errno : EIO;
      } else {
        p += n;
        left -= static_cast<size_t>(n);
      }
    }
    // The data must reach the disk before the rename, or a crash could leave the settings name on
    // an incomplete file.
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), file.c_str()) != 0) err = errno;
    if (err) {
      ::unlink(tmp.c_str());
      return fail(std::strerror(err));
    }
  }
  // Reached without a rewrite too, so a file with no plain password still has its permissions
  // narrowed.
  return MakeOwnerOnly(file, error);
}

}  // namespace orbit
