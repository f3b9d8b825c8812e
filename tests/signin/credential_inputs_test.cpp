// Validation of the sign-in form's inputs, as tables of cases.
#include <gtest/gtest.h>

#include "models/inputs/credential_inputs.h"

using UE = UsernameValidationError;
using PE = PasswordValidationError;

// The length cases stand in pairs on both sides of each limit: 5 fails and 6 passes, 120 passes
// and 121 fails. The invalid cases are all at least six characters long, so the characters or the
// form are what fails them.
TEST(UsernameInput, Validation) {
  const std::vector<std::pair<QString, std::optional<UE>>> cases = {
      {"", UE::empty},
      {"abcde", UE::min},
      {"abcdef", std::nullopt},  // exactly six
      {QString(121, 'a'), UE::max},
      {QString(120, 'a'), std::nullopt},
      {" john.doe@example.com", std::nullopt},  // leading blank and an e-mail address
      {"john.doe@example.c", UE::invalid},      // one-letter top-level domain
      {"john@mail.example.co", std::nullopt},
      {"_john1", UE::invalid},  // must begin with a letter or digit
      {"sip,101-a", std::nullopt},
      {"john doe", UE::invalid},
      {"иван123", UE::invalid},
      {"john@x.com", UE::invalid},  // a one-letter first label of the domain
  };
  // The value is printed on failure, as the loop gives the same line for every case.
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(Username::dirty(value).error(), expected) << value.toStdString();
  }
}

// Limits are 8 and 120 characters. Unlike a username, a password may hold Cyrillic letters,
// punctuation and blanks.
TEST(PasswordInput, Validation) {
  const std::vector<std::pair<QString, std::optional<PE>>> cases = {
      {"", PE::empty},          {"1234567", PE::min},         {"12345678", std::nullopt},
      {QString(121, 'x'), PE::max}, {QString(120, 'x'), std::nullopt}, {"пароль!@ 1", std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(Password::dirty(value).error(), expected) << value.toStdString();
  }
}

// An untouched input already counts as invalid; isPure is what lets a form tell it from one the
// user emptied.
TEST(CredentialInputs, PureInputStillValidatesAndTextsAreKeys) {
  const Username pure = Username::pure();
  EXPECT_TRUE(pure.isPure());
  EXPECT_EQ(pure.error(), UE::empty);
  EXPECT_TRUE(pure.isNotValid());
  EXPECT_FALSE(Username::dirty("abc").isPure());
  EXPECT_EQ(Username::dirty("abc").errorText(), QString("Username too short"));
  EXPECT_EQ(Password::dirty("").errorText(), QString("Password is empty"));
  // Eleven characters, above the minimum of eight, so there is no text at all rather than an empty
  // one.
  EXPECT_FALSE(Password::dirty("long enough").errorText().has_value());
  EXPECT_EQ(usernameErrorText(UE::invalid), "Username contains invalid characters");
  EXPECT_EQ(passwordErrorText(PE::max), "Password too long");
}
