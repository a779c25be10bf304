// The rows of KeywordTable (the keyword list in use) that the programs
// offer as commands, each named once after its keyword: a prompt lists the
// rows it offers (CommandPrompt, CommandInput), and the row gives the
// command's symbol, name and use flag. The rows are those of the shipped
// keyword list (data/keywords/comlist.csv), whose row numbers a user's
// list keeps; a row that no code uses has no name here.
#pragma once

namespace orbit {

// The field-sequence step of the layout editor.
constexpr int kRowBeginAgain = 1;    // BEGIN_AGAIN: choose the field order afresh
constexpr int kRowCancel = 2;        // CANCEL: undo choices of the field order
constexpr int kRowRowOrder = 3;      // ROW_ORDER
constexpr int kRowUserDefined = 4;   // USER_DEFINED
constexpr int kRowColumnOrder = 5;   // COLUMN_ORDER
constexpr int kRowKeepOrder = 6;     // KEEP_ORDER
constexpr int kRowDone = 72;         // DONE: complete the field order

// The sort set-up.
constexpr int kRowAscending = 9;      // ASCENDING
constexpr int kRowGroup = 10;         // GROUP
constexpr int kRowClearSort = 12;     // CLEAR_SORT
constexpr int kRowDescending = 15;    // DESCENDING
constexpr int kRowPartOfField = 25;   // PART_OF_FIELD
constexpr int kRowGroupNewPage = 32;  // GROUP_NEW_PAGE
constexpr int kRowShowOrder = 38;     // SHOW_ORDER

// The data-entry screen.
constexpr int kRowLookUp = 11;      // LOOK_UP: look-up of another file
constexpr int kRowDeleteAll = 14;   // DELETE_ALL: deletion of selected records
constexpr int kRowUpdateAll = 40;   // UPDATE_ALL: update of selected records
constexpr int kRowAdd = 44;         // ADD: add a new record
constexpr int kRowChange = 45;      // CHANGE: change the record shown
constexpr int kRowDelete = 46;      // DELETE: delete the record shown
constexpr int kRowFind = 47;        // FIND
constexpr int kRowQuery = 48;       // QUERY
constexpr int kRowSort = 49;        // SORT
constexpr int kRowReport = 52;      // REPORT: list the selected records

// The listing and the report through a form (PANQRY).
constexpr int kRowRunReport = 16;      // RUN_REPORT
constexpr int kRowViewReport = 17;     // VIEW_REPORT
constexpr int kRowHeadings = 21;       // HEADINGS
constexpr int kRowTotalsOnly = 26;     // TOTALS_ONLY
constexpr int kRowViewList = 53;       // VIEW_LIST: the listing on the screen
constexpr int kRowHardCopy = 54;       // HARD_COPY: print the listing
constexpr int kRowKeepTable = 55;      // KEEP_TABLE: the selection as a table
constexpr int kRowIncludeFields = 57;  // INCLUDE_FIELDS: the fields to list

// The report-procedure designer (LAYPROC).
constexpr int kRowAddLine = 23;     // ADD_LINE
constexpr int kRowDescriptor = 56;  // DESCRIPTOR
constexpr int kRowDeleteLine = 65;  // DELETE_LINE
constexpr int kRowChangeLine = 66;  // CHANGE_LINE

// ADMIN.
constexpr int kRowAddEntry = 28;     // ADD_ENTRY
constexpr int kRowRemoveEntry = 33;  // REMOVE_ENTRY
constexpr int kRowChangeEntry = 36;  // CHANGE_ENTRY

// Paging through help, the look-up windows and the listings.
constexpr int kRowSelect = 34;       // SELECT: choose a topic or find a key
constexpr int kRowFileName = 59;     // FILE_NAME: look up another file
constexpr int kRowNext = 60;         // NEXT
constexpr int kRowPrevious = 61;     // PREVIOUS
constexpr int kRowFunctionKey = 62;  // FUNCTION_KEY: keep the file on a function key

// Everywhere: leave or finish the current step.
constexpr int kRowEnd = 78;  // END

}  // namespace orbit
