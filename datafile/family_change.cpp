// Changing a family as a whole: staged files, the commit record, renames,
// and the recovery of a change that was cut short.
#include <algorithm>

#include "common/names.h"
#include "datafile/datafile.h"
#include "platform/errors.h"

namespace orbit {

namespace {

constexpr const char* kCommitTitle = "ORBIT FAMILY COMMIT";
constexpr const char* kCommitEnd = "END";

// Extensions of the files a family can have; their staged names are
// removed when a change was cut short before its commit record.
constexpr const char* kFamilyExtensions[] = {".DAT", ".IND", ".CTL"};

std::string Base(std::string_view name) { return NameWithoutExtension(name); }

std::string ErrorText(int code) { return "error " + std::to_string(code); }

// Renames `from` over `to`. A kill between the two steps leaves the staged
// file and the commit record, from which the rename is finished.
int RenameOver(Runtime& rt, const std::string& from, const std::string& to) {
  const CommonBlock& cb = rt.cb;
  const std::string f = StoredFileName(cb, from), t = StoredFileName(cb, to);
  if (rt.files.Exists(t))
    if (int e = rt.files.Kill(t)) return e;
  return rt.files.Rename(f, t);
}

// The file names a complete commit record lists; false when it is not one.
bool ParseCommitRecord(std::string_view text, std::vector<std::string>& names) {
  names.clear();
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find_first_of("\r\n", p);
    if (e == std::string_view::npos) e = text.size();
    if (e > p) lines.emplace_back(text.substr(p, e - p));
    p = e + 1;
  }
  if (lines.size() < 2 || lines.front() != kCommitTitle || lines.back() != kCommitEnd)
    return false;
  names.assign(lines.begin() + 1, lines.end() - 1);
  return true;
}

void Note(const FileAccess& access, const std::string& text) {
  if (access.message) *access.message = text;
}

}  // namespace

std::string StagedFileName(std::string_view name) {
  std::string s(name);
  size_t dot = s.rfind('.');
  size_t cut = s.find_last_of(":\\/");
  if (dot == std::string::npos || (cut != std::string::npos && dot < cut) ||
      dot + 1 >= s.size())
    return s + ".$";
  s[dot + 1] = '$';
  return s;
}

std::string CommitRecordName(std::string_view data_file) {
  return Base(data_file) + ".$CM";
}

int FinishFamilyCommit(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const std::string record = CommitRecordName(cb.DataFileName);
  const std::string stored = StoredFileName(cb, record);
  if (!rt.files.Exists(stored)) return kIndexOk;
  std::vector<std::string> names;
  std::string text;
  if (rt.files.ReadWhole(stored, text) != kOk || !ParseCommitRecord(text, names))
    return kIndexOk;  // not a commit: RecoverFamily removes it
  // The change was committed: finish its renames.
  for (const std::string& name : names) {
    const std::string staged = StagedFileName(name);
    if (!rt.files.Exists(StoredFileName(cb, staged))) continue;  // renamed before
    if (int e = RenameOver(rt, staged, name)) {
      Note(access, "cannot finish the change of " + Base(cb.DataFileName) + ": " + name +
                       " (" + ErrorText(e) + ")");
      return kIndexIoError;
    }
  }
  if (rt.files.Exists(stored) && rt.files.Kill(stored) != kOk) {
    Note(access, "cannot remove the commit record " + record);
    return kIndexIoError;
  }
  return kIndexOk;
}

int RecoverFamily(Runtime& rt, const FileAccess& access) {
  if (int r = FinishFamilyCommit(rt, access)) return r;
  CommonBlock& cb = rt.cb;
  // What is left was never committed: the staged files go, and a commit
  // record that does not read as one.
  const std::string base = Base(cb.DataFileName);
  std::vector<std::string> names;
  for (const char* ext : kFamilyExtensions) names.push_back(base + ext);
  names.push_back(cb.IndexFileName);
  names.push_back(cb.ControlFileName);
  names.push_back(CommitRecordName(cb.DataFileName));
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string stored = StoredFileName(
        cb, i + 1 < names.size() ? StagedFileName(names[i]) : names[i]);
    if (rt.files.Exists(stored) && rt.files.Kill(stored) != kOk) {
      Note(access, "cannot remove " + stored + " of a change that was cut short");
      return kIndexIoError;
    }
  }
  return kIndexOk;
}

// ---- FamilyChange ----------------------------------------------------------

FamilyChange::~FamilyChange() { Abandon(); }

int FamilyChange::Begin(Runtime& rt, const FileAccess& access) {
  Abandon();
  rt_ = &rt;
  access_ = access;
  files_.clear();
  if (int r = RecoverFamily(rt, access)) {
    rt_ = nullptr;
    return r;
  }
  return kIndexOk;
}

std::string FamilyChange::Stage(std::string_view name) {
  std::string n(name);
  if (std::find(files_.begin(), files_.end(), n) == files_.end()) files_.push_back(n);
  return StagedFileName(n);
}

int FamilyChange::StageCopy(std::string_view name, int record_length, long records) {
  if (!rt_) return kIndexIoError;
  Runtime& rt = *rt_;
  const CommonBlock& cb = rt.cb;
  const std::string staged = Stage(name);
  Files& files = rt.files;
  files.Close(kStageChannel);
  files.Close(kSourceChannel);
  const std::string to = StoredFileName(cb, staged);
  if (files.Exists(to)) files.Kill(to);
  if (int e = files.OpenOutput(kStageChannel, to)) {
    Note(access_, "cannot write " + staged + " (" + ErrorText(e) + ")");
    return kIndexIoError;
  }
  const std::string from = StoredFileName(cb, std::string(name));
  long bytes = records * std::max(0, record_length);
  if (bytes > 0 && files.Exists(from)) {
    // Whole chunks of records, each read in one call.
    const int chunk = record_length * std::max(1, 32767 / std::max(1, record_length));
    if (int e = files.OpenRandomExisting(kSourceChannel, from, chunk)) {
      files.Close(kStageChannel);
      Note(access_, "cannot read " + std::string(name) + " (" + ErrorText(e) + ")");
      return kIndexIoError;
    }
    std::string buffer;
    for (long n = 1; bytes > 0; ++n) {
      int e = files.GetRecord(kSourceChannel, n, buffer);
      const size_t take = static_cast<size_t>(std::min<long>(bytes, chunk));
      if (!e) e = files.Write(kStageChannel, std::string_view(buffer).substr(0, take));
      if (e) {
        files.Close(kSourceChannel);
        files.Close(kStageChannel);
        Note(access_, "cannot copy " + std::string(name) + " (" + ErrorText(e) + ")");
        return kIndexIoError;
      }
      bytes -= static_cast<long>(take);
    }
    files.Close(kSourceChannel);
  }
  if (int e = files.Close(kStageChannel)) {
    Note(access_, "cannot write " + staged + " (" + ErrorText(e) + ")");
    return kIndexIoError;
  }
  return kIndexOk;
}

int FamilyChange::Commit() {
  if (!rt_) return kIndexIoError;
  Runtime& rt = *rt_;
  const CommonBlock& cb = rt.cb;
  std::string text = std::string(kCommitTitle) + "\r\n";
  for (const std::string& name : files_) text += name + "\r\n";
  text += std::string(kCommitEnd) + "\r\n";
  const std::string record = CommitRecordName(cb.DataFileName);
  if (int e = rt.files.ReplaceWhole(StoredFileName(cb, record), text)) {
    Note(access_, "cannot write the commit record " + record + " (" + ErrorText(e) + ")");
    Abandon();
    return kIndexIoError;
  }
  // From here on the change is made, now or by the next open.
  files_.clear();
  int r = FinishFamilyCommit(rt, access_);
  rt_ = nullptr;
  return r;
}

void FamilyChange::Abandon() {
  if (!rt_) return;
  Runtime& rt = *rt_;
  for (const std::string& name : files_) {
    const std::string staged = StoredFileName(rt.cb, StagedFileName(name));
    if (rt.files.Exists(staged)) rt.files.Kill(staged);
  }
  files_.clear();
  rt_ = nullptr;
}

}  // namespace orbit
