/*
 * Gives a CommonBlock its start values in one straight pass of assignments, reading no file or
 * setting. Some values are worked out from fields assigned earlier in the pass: the message and
 * key rows from ScreenRows, the index limit from FillFactor, the right margin from ScreenWidth and
 * LeftMargin, the user notes from RightMargin. An assignment moved above its source would work
 * from an old value.
 */
#include "common/common_defaults.h"

#include <cmath>

#include "common/chain_codes.h"
#include "common/screen_prims.h"

namespace orbit {

void SetCommonDefaults(CommonBlock& cb) {
  cb.ChainCode = kChainRestart;
  cb.AdminDrive = "B:";
  cb.ProgramDrive = "A:";
  cb.DesignExitOption.clear();
  cb.CursorStopLine = 10;
  cb.ScreenRows = 24;
  // With 24 rows the message row is 22 and the key line is row 25.
  cb.MessageRow = static_cast<int16_t>(cb.ScreenRows - 2);
  cb.KeyLineRow = static_cast<int16_t>(cb.ScreenRows + 1);
  cb.KeysPerBlockDefault = 100;
  cb.FillFactor = 0.9f;
  // Size rule: the index limits follow from the fill factor.
  cb.MaxIndexKeys = static_cast<int16_t>(std::lround(
      std::floor(32767.0 / (100.0 * static_cast<double>(cb.FillFactor)))));
  // At 0.9 the quotient 32767 / 90 rounds down to 364, which is above 360, so this branch runs and
  // sets the three fields after the limit as well.
  if (cb.MaxIndexKeys > 360 || cb.MaxIndexKeys <= 0) {
    cb.MaxIndexKeys = 360;
    cb.IndexRecordWords = 255;
    cb.IndexBlockSize = 256;
    cb.MaxInputCharCode = 126;
  }
  cb.NumericTolerance = 0.01;
  cb.FieldTableColumns = 17;
  cb.DesignSwitch = 1;
  cb.MaxFields = 60;
  cb.UpperAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789X";
  cb.LowerAlphabet = "abcdefghijklmnopqrstuvwxyz";
  cb.AccessModeNames = "READ WRITE";
  cb.VideoAttributeNames = "NORMALBRIGHTHIDDEN";
  cb.ParmString = "BLACKBLUE GREENCYAN RED  MAGENBROWNWHITELINES";
  const int16_t keys[9] = {8, 1, 1, 1, 1, 1, 1, 1, 1};
  for (int i = 1; i <= 9; ++i) cb.FunctionKeyTable(i) = keys[i - 1];
  cb.PanelTitleDataEntry = " DATA ENTRY ";
  cb.PanelTitleDesign = " DESIGN ";
  const int16_t disk[7] = {0, 1, 1, 2, 3, 3, 3};
  const int16_t code[7] = {2, 0, 7, 6, 1, 4, 3};
  // The tables count from 1 and the arrays from 0: row 4 gets 2 and 6.
  for (int i = 1; i <= 7; ++i) {
    cb.ProgramDiskTable(i, 1) = disk[i - 1];
    cb.ProgramDiskTable(i, 2) = code[i - 1];
  }
  cb.PanelTitleUtilities = " UTILITIES & ADMINISTRATION ";
  cb.PanelTitleMultiReport = " MULTI FILE REPORT ";
  cb.ProgramDisks = "MULTI ";
  cb.ProcedureSlot = 30;
  cb.PrinterId = 1;
  cb.PrinterDevice(1) = "LPT1:";
  cb.PrinterDevice(2) = "LPT2:";
  cb.PrinterDevice(3) = "LPT3:";
  cb.SymbolsState = 0;
  cb.MaxRecordNumber = 32766;
  const int16_t limits[4] = {10, 5, 5, 10};
  for (int i = 1; i <= 4; ++i) cb.QueryLimits(i) = limits[i - 1];
  cb.LinesPerPage = 57;
  cb.PrinterType = "OKI";
  cb.SymbolWidth = 7;
  cb.SymbolHeight = 7;
  cb.NumericTypeCodes = "QI$";
  cb.FrameHorizontal = cb.FrameVertical = cb.FrameTopLeft = " ";
  cb.FrameTopRight = cb.FrameBottomLeft = cb.FrameBottomRight = " ";
  cb.ScreenWidth = 80;
  cb.LeftMargin = 2;
  cb.RightMargin = static_cast<int16_t>(cb.ScreenWidth - cb.LeftMargin);
  cb.OperatorChars = "+-*/^><";
  cb.FrameMode = kFrameNone;
  cb.LastDriveLetter = "B";
  cb.DataDriveLetter = " ";
  cb.ReportEntry = 0;
  cb.ExperienceLevel = 1;
  cb.TableSizeBase = 8;
  cb.ProcedureCountLimit = 5;
  // RightMargin is 80 - 2 = 78 here, so a note starts as 76 underscores.
  for (int n = 1; n <= 3; ++n)
    cb.UserNotes(n) = std::string(static_cast<size_t>(cb.RightMargin - 2), '_');
}

}  // namespace orbit
