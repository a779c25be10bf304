// Report forms on disk: the form file d:NAME.FRM.
//
// A form is held, while it is designed, in the same tables as a screen
// definition (FieldTable, FieldTitle, FieldEditSpec, ...), with attributes
// 5 to 7 and the edit specification read as form attributes:
//   attribute 5  linked field: number of the base screen's data field that
//                the item prints (0 = none)
//   attribute 6  size code: 1 NORML, 2 DOUBL, 3 HALF, 4 LARGE (0 = not set)
//   attribute 7  section code: 1 HEADER, 2 COLUMN, 3 TOTAL (0 = none)
//   FieldEditSpec  link text: the linked field's title, or a free text
// The other attributes and the reserve text are carried unchanged.
//
// Form file format: a sequential text file in the item syntax of the
// screen file (numbers as signed decimals, texts in double quotes, items
// separated by commas or line ends; a reader takes items in order and does
// not depend on the lines). First a header of four items on one line:
//   "FORM", the format version 1, the base screen's name (drive, colon and
//   name, without extension, for instance "C:CUSTOMER"), the item count n
//   (0 to 60)
// then, for each of the n items in table order, the twenty items of a
// screen-file entry on two lines:
//   Row, Column, DataLength, attributes 5 to 17 (linked field, size code,
//   section code, ...), the title; the link text, the rule text (always
//   empty: a form item has no value rule) and the reserve text.
// TitleLength is not stored; it is the title's length. A double quote in a
// text is written as the grave accent, a line end as a blank. Nothing may
// follow the last item. Example:
//   "FORM",1,"C:CUSTOMER",2
//   2,30,0,0,1,1,0,0,0,0,0,0,0,0,0,0,"CUSTOMER LIST:"
//   "","",""
//   5,3,30,2,1,2,0,0,0,0,0,0,0,0,0,0,""
//   "NAME:","",""
//
// Only this module reads and writes form files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "definition/definition.h"

namespace orbit {

// Outcomes; each equals the number of the message that tells it.
enum FormFileResult : int {
  kFormFileOk = 0,
  kFormFileNew = 1,        // "01-... IS A NEW NAME IN THE SPECIFIED DRIVE"
  kFormFileNotStored = 5,  // "05-CANNOT STORE ... IN DRIVE .."
  kFormFileUnreadable = 6, // "06-CANNOT READ ... FROM DRIVE .."
  kFormFileDamaged = 87,   // "87-... IS NOT A FORM FILE OR IS DAMAGED"
};

constexpr int kFormFileVersion = 1;

// The page a form is laid out on: three windows of 20 rows, two screen
// widths. An item whose row or column lies outside it is no item of a form
// (a reader refuses the file), so that nothing prints a page of thousands
// of rows.
constexpr int kFormPageRows = 60;
constexpr int kFormPageColumns = 160;

// Size and section codes of a form item.
enum FormSize : int { kSizeNotSet = 0, kSizeNormal = 1, kSizeDouble = 2, kSizeHalf = 3, kSizeLarge = 4 };
enum FormSection : int { kSectionNone = 0, kSectionHeader = 1, kSectionColumn = 2, kSectionTotal = 3 };

// Form attributes in the field table.
constexpr int kLinkedField = kRecordOffset;
constexpr int kSizeCode = kAccessMode;
constexpr int kSectionCode = kVideoAttribute;

struct FormFile {
  std::string base_screen;            // "C:CUSTOMER": drive, colon, name
  std::vector<ScreenFileEntry> items; // in table order

  int ItemCount() const { return static_cast<int>(items.size()); }
  // Item i (1-based) attributes and texts.
  int16_t Attribute(int i, int column) const { return items.at(static_cast<size_t>(i - 1)).Attribute(column); }
  const std::string& Title(int i) const { return items.at(static_cast<size_t>(i - 1)).text[0]; }
  const std::string& LinkText(int i) const { return items.at(static_cast<size_t>(i - 1)).text[1]; }
};

// A form item of normal size at `row`, `col` (1-based) with `length`
// columns, linked to data field `linked` (0 for a text item) in `section`.
ScreenFileEntry FormItem(int row, int col, int length, const std::string& title, int linked,
                         int section);

// "C:CUSTOMER.SCR" or "C:CUSTOMER" -> "C:CUSTOMER" (upper case).
std::string FormBaseName(std::string_view screen_name);

// Reads the form file `stored_name` (a stored name: drive, colon, name,
// ".FRM"). A missing file gives kFormFileNew, one that cannot be opened
// (a drive that is not ready) kFormFileUnreadable; a file that is not a form
// file, has another version, or whose items are cut short, out of range or
// followed by anything gives kFormFileDamaged. `form` is changed only on
// success.
int ReadFormFile(Runtime& rt, std::string_view stored_name, FormFile& form);

// The file text of a form.
std::string FormFileText(const FormFile& form);

// Writes the form as a whole (an interrupted write leaves the old file);
// kFormFileNotStored when it cannot be written.
int WriteFormFile(Runtime& rt, std::string_view stored_name, const FormFile& form);

// The form held in the tables of the common block (entries 1 to
// FieldTotal), as it is to be stored; the rule texts are left empty.
FormFile FormOfTables(const CommonBlock& cb, std::string_view base_screen);

// Puts a form into the tables: FieldTotal, every attribute, the titles,
// link texts and reserve texts; the rule texts become empty.
void PutFormInTables(CommonBlock& cb, const FormFile& form);

// The message of an outcome for the form file `stored_name`, "" for
// kFormFileOk.
std::string FormFileMessage(int result, std::string_view stored_name);

}  // namespace orbit
