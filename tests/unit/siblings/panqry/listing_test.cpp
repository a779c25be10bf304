// PANQRY's listing prompt on the DEMO application: the choice of the
// fields to list.
#include <gtest/gtest.h>

#include "tests/unit/siblings/entry_session.h"

namespace orbit::testing {
namespace {

TEST(PanqryListing, TheFieldsToListAreAskedOnOneRowWithHelp) {
  EntrySession s;
  // Short-menu C: the query, I with F4 (help, E leaves it), then I again.
  Outcome o = s.Follow("STARTUP", "CCUSTOMER<Enter><Enter>#6=OAKFORD<Enter>I<F4>EI3,6<Enter>");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  const Screen& asked = s.FirstShowing("ENTER FIELDS TO LIST");
  // The prompt and its field end inside the message area; the row below
  // is left alone.
  EXPECT_EQ(ProgramRig::At(asked, 22, 5, 72),
            "ENTER FIELDS TO LIST, E.G. 3,6,10 =>" + std::string(36, '_'));
  EXPECT_EQ(ProgramRig::At(asked, 22, 77, 3), "   ");
  EXPECT_EQ(ProgramRig::At(asked, 23, 1, 79), std::string(79, ' '));
  EXPECT_EQ(s.WaitsShowing(1, 73, "2.06"), 1);
  EXPECT_EQ(s.cb().OutputFields, (std::vector<int16_t>{3, 6}));
}

}  // namespace
}  // namespace orbit::testing
