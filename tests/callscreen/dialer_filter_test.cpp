// The dial pad's number field: typed and pasted edits pass the filter, with
// the cursor moved left by what it removed.
#include <gtest/gtest.h>

#include "dialer_input.h"

namespace {

// The rows below fill this by position, so reordering the fields silently changes what they mean.
struct Edit {
  const char* what;
  QString old;
  QString edited;
  int selectionEnd;  // of the edited value
  QString text;
  // Expected position in the filtered text: selectionEnd less the characters dropped before it.
  int cursor;
};

TEST(DialerFilter, EditsTypedOrPastedIntoTheField) {
  // What survives depends on the kind of text: "john.doe" keeps its letters, while "+38a9" loses
  // its "a". In "050-1234567" with selectionEnd 4, the dash at index 3 goes, so the cursor lands
  // at 3.
  const Edit table[] = {
      {"cleared field", "123", "", 0, "", 0},
      {"unchanged edit keeps its cursor", "12*3", "12*3", 2, "12*3", 2},
      {"ten digits pasted with brackets, blanks and dashes", "", "(050) 123-45 67", 15, "0501234567", 10},
      {"the same with a leading plus and country code", "", "+38 (050) 123-45-67", 19, "+380501234567", 13},
      {"a plus number keeps only plus signs and digits", "+38", "+38a9", 4, "+389", 3},
      {"a service code drops the hash", "*21", "*21#", 4, "*21", 3},
      {"a service code keeps digits, *, +, ? and $", "", "*1+2?3$4#x", 10, "*1+2?3$4", 8},
      {"a SIP login keeps letters, digits and underscore", "john", "john.doe", 8, "johndoe", 7},
      {"non-Latin letters are not a SIP login", "", "Тарас101", 8, "101", 3},
      {"a character typed in the middle moves the cursor with it", "0501234567", "050-1234567", 4, "0501234567", 3},
      {"blanks inside are removed, the cursor follows", "050", "05 0", 3, "050", 2},
      {"a removed character before the cursor at the start stays at 0", "", "(", 1, "", 0},
      {"only brackets and blanks", "1", "1 ()", 4, "1", 1},
      {"typed digits append", "90", "900", 3, "900", 3},
  };
  for (const Edit& e : table) {
    // Names the row in a failure message; the EXPECT checks let the remaining rows run.
    SCOPED_TRACE(e.what);
    const DialerEdit r = filterDialerEdit(e.old, e.edited, e.selectionEnd);
    EXPECT_EQ(r.text, e.text);
    EXPECT_EQ(r.cursor, e.cursor);
    // QML sees the same through the singleton.
    const QVariantMap m = DialerInput::filter(e.old, e.edited, e.selectionEnd);
    // A missing key would read as an empty string or 0, so the rows with non-empty results are
    // what prove the key names.
    EXPECT_EQ(m.value("text").toString(), e.text);
    EXPECT_EQ(m.value("cursor").toInt(), e.cursor);
  }
}

TEST(DialerFilter, FullInternationalNumbersForSms) {
  EXPECT_TRUE(DialerInput::isFullNumber("+380501234567"));
  EXPECT_FALSE(DialerInput::isFullNumber("0501234567"));
  // No country code starts with 0, so the plus alone is not enough.
  EXPECT_FALSE(DialerInput::isFullNumber("+0501234567"));
  EXPECT_FALSE(DialerInput::isFullNumber("+3"));
  // Sixteen digits, one more than E.164 allows; the accepted number has twelve.
  EXPECT_FALSE(DialerInput::isFullNumber("+3805012345678901"));
}

}  // namespace
