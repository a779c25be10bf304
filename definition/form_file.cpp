/*
 * Loads, checks, builds and stores report forms, and copies them between a file, a FormFile value
 * and the entry tables of the common block. Reading goes through ReadForm, which accepts a file
 * only when its header and the listed ranges of its items hold, so a caller gets a whole form or
 * none. Writing builds the complete text first and hands it over in one piece. The rule text
 * (text[2]) is emptied on reading, on writing and on both copies with the tables. Outcomes are
 * message numbers, which FormFileMessage turns into text.
 */
#include "definition/form_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/file_messages.h"
#include "common/names.h"
#include "platform/errors.h"

namespace orbit {

namespace {

// Channel of a form file; each operation opens and closes it.
constexpr int kFormChannel = 12;
constexpr char kFormTag[] = "FORM";
constexpr size_t kMaxBaseName = 10;  // drive, colon and eight characters

// Accepted ranges of the form attributes a reader checks.
struct AttributeRange {
  int column;
  // Both bounds are themselves accepted values.
  int low, high;
};
// Attributes without a line here are taken from the file as they come. A lower bound of 0 lets an
// item be plain text, with no data length, linked field or section.
constexpr AttributeRange kItemRanges[] = {
    {kRow, 1, kFormPageRows},
    {kColumn, 1, kFormPageColumns},
    {kDataLength, 0, kMaxDefinitionText},
    {kLinkedField, 0, kMaxFieldsCapacity},
    {kSizeCode, kSizeNotSet, kSizeLarge},
    {kSectionCode, kSectionNone, kSectionTotal},
};

// A whole decimal number and nothing else.
bool StrictNumber(std::string_view text, int& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // The whole text must be used up: "12X" stops before the end and fails, and a number too large
  // for int gives an error code. "-5" does parse, so a caller for whom the sign matters tests it.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

bool ItemInRange(const ScreenFileEntry& item) {
  return std::all_of(std::begin(kItemRanges), std::end(kItemRanges), [&](const AttributeRange& r) {
    const int v = item.Attribute(r.column);
    return v >= r.low && v <= r.high;
  });
}

std::string WithoutExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  const size_t colon = name.find(':');
  // A dot before the colon does not start an extension. Just the last dot counts: "C:A.B.SCR"
  // becomes "C:A.B", which BaseNameStorable then refuses.
  if (dot == std::string_view::npos || (colon != std::string_view::npos && dot < colon))
    return std::string(name);
  return std::string(name.substr(0, dot));
}

// A base screen's name as a form stores it: a drive letter, a colon and a
// name of one to eight characters without blanks, dots, separators or
// quotes, so that it is written back as it was read.
bool BaseNameStorable(std::string_view base) {
  // The length test comes first because base[0] and base[1] are read after it. Three characters
  // are the least: letter, colon and one more.
  if (base.size() < 3 || base.size() > kMaxBaseName || base[1] != ':' ||
      !std::isalpha(static_cast<unsigned char>(base[0])))
    return false;
  return std::all_of(base.begin() + 2, base.end(), [](char c) {
    // Compared as unsigned, so that characters above 127 count as greater than a blank where char
    // is signed.
    const auto u = static_cast<unsigned char>(c);
    return u > ' ' && u != 127 && std::string_view(".:\\/\"").find(c) == std::string_view::npos;
  });
}

// Reads the header and the items; the channel is open.
int ReadForm(Files& files, FormFile& form) {
  std::string tag, version, base, count_text;
  if (files.ReadItem(kFormChannel, tag) || tag != kFormTag) return kFormFileDamaged;
  int number = 0;
  if (files.ReadItem(kFormChannel, version) || !StrictNumber(version, number) ||
      number != kFormFileVersion)
    return kFormFileDamaged;
  // What is left of the name without its extension must be a name.
  if (files.ReadItem(kFormChannel, base) || base.size() > kMaxBaseName ||
      !BaseNameStorable(FormBaseName(base)))
    return kFormFileDamaged;
  int count = 0;
  // Refused before the count sizes the list below: -1 turned into size_t would ask for an enormous
  // vector.
  if (files.ReadItem(kFormChannel, count_text) || !StrictNumber(count_text, count) ||
      count < 0 || count > kMaxFieldsCapacity)
    return kFormFileDamaged;
  // The length limit was applied to the item as read, extension included: "c:cust.scr" has ten
  // characters and becomes "C:CUST", while "C:CUSTOMER.SCR" with fourteen was refused above.
  form.base_screen = FormBaseName(base);
  form.items.assign(static_cast<size_t>(count), ScreenFileEntry{});
  for (ScreenFileEntry& item : form.items) {
    if (ReadScreenFileEntry(files, kFormChannel, item) || !ItemInRange(item))
      return kFormFileDamaged;
    item.text[2].clear();
  }
  // An item count lower than the number of items present ends here as damaged, because something
  // is left unread.
  return files.AtEnd(kFormChannel) ? kFormFileOk : kFormFileDamaged;
}

}  // namespace

// Nothing is checked here. The caller keeps the values within kItemRanges, since ReadFormFile
// refuses a file with an item outside them. The link text stays empty until the caller sets it.
ScreenFileEntry FormItem(int row, int col, int length, const std::string& title, int linked,
                         int section) {
  ScreenFileEntry e;
  e.SetAttribute(kRow, static_cast<int16_t>(row));
  e.SetAttribute(kColumn, static_cast<int16_t>(col));
  e.SetAttribute(kDataLength, static_cast<int16_t>(length));
  e.SetAttribute(kLinkedField, static_cast<int16_t>(linked));
  e.SetAttribute(kSizeCode, kSizeNormal);
  e.SetAttribute(kSectionCode, static_cast<int16_t>(section));
  e.text[0] = title;
  return e;
}

std::string FormBaseName(std::string_view screen_name) {
  std::string name = WithoutExtension(screen_name);
  // toupper is undefined for negative values, hence the cast to unsigned char.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

int ReadFormFile(Runtime& rt, std::string_view stored_name, FormFile& form) {
  Files& files = rt.files;
  files.Close(kFormChannel);
  const int err = files.OpenInput(kFormChannel, StoredFileName(rt.cb, stored_name));
  // A missing path counts as a new name too, not as a read error.
  if (err == kFileNotFound || err == kPathNotFound) return kFormFileNew;
  if (err) return kFormFileUnreadable;
  // Filled apart from the caller's form, so that a file found damaged halfway leaves `form` as it
  // was.
  FormFile read;
  const int result = ReadForm(files, read);
  files.Close(kFormChannel);
  if (result == kFormFileOk) form = std::move(read);
  return result;
}

std::string FormFileText(const FormFile& form) {
  std::string out = QuoteItem(kFormTag) + "," + std::to_string(kFormFileVersion) + "," +
                    QuoteItem(form.base_screen) + "," + std::to_string(form.items.size()) + "\r\n";
  // Each item is a copy, so emptying its rule text does not touch the caller's form.
  for (ScreenFileEntry item : form.items) {
    item.text[2].clear();
    out += ScreenFileEntryText(item);
  }
  return out;
}

int WriteFormFile(Runtime& rt, std::string_view stored_name, const FormFile& form) {
  return rt.files.ReplaceWhole(StoredFileName(rt.cb, stored_name), FormFileText(form)) == 0
             ? kFormFileOk
             : kFormFileNotStored;
}

FormFile FormOfTables(const CommonBlock& cb, std::string_view base_screen) {
  FormFile form;
  form.base_screen = FormBaseName(base_screen);
  // Keeps the loop inside the tables when FieldTotal is negative or above the capacity.
  const int total = std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
  for (int i = 1; i <= total; ++i) {
    ScreenFileEntry item = EntryOfTables(cb, i);
    item.text[2].clear();
    form.items.push_back(std::move(item));
  }
  return form;
}

void PutFormInTables(CommonBlock& cb, const FormFile& form) {
  // Items beyond the capacity are dropped, and FieldTotal gets the reduced number.
  const int total = std::min(form.ItemCount(), kMaxFieldsCapacity);
  for (int i = 1; i <= total; ++i) {
    PutEntryInTables(cb, i, form.items[static_cast<size_t>(i - 1)]);
    // Done after the entry is put in, so that no rule text carried by the item remains.
    cb.FieldRule(i).clear();
  }
  cb.FieldTotal = static_cast<int16_t>(total);
}

std::string FormFileMessage(int result, std::string_view stored_name) {
  const std::string name(stored_name);
  switch (result) {
    case kFormFileNew: return "01-" + name + " IS A NEW NAME IN THE SPECIFIED DRIVE";
    // Messages 05 and 06 name the form without its extension, 01 and 87 as stored.
    case kFormFileNotStored: return "05-" + CannotStoreText(WithoutExtension(name));
    case kFormFileUnreadable: return "06-" + CannotReadText(WithoutExtension(name));
    case kFormFileDamaged: return "87-" + name + " IS NOT A FORM FILE OR IS DAMAGED";
    default: return {};
  }
}

}  // namespace orbit
