#pragma once
// The ringtones the user picked: each a copy in the client's own data folder
// under a generated name, so a copy never meets a file of the user's and a
// stored name never names anything else. Stored names stay bare file names.
#include <QString>

class RingtoneFiles {
 public:
  // <application data>/ringtones
  static QString folder();
  // Whether a stored name is one of our generated copies ("ringtone-<32 hex>[.ext]").
  static bool isOwnCopy(const QString& name);
  // The full path of our copy of that name when it exists, else empty.
  static QString pathOf(const QString& name);
  // Copies the picked file in and answers its generated name. Throws (its
  // message a translation key) when the file is not a readable regular file or the
  // copy fails; nothing is left behind then.
  static QString copyIn(const QString& sourcePath);
  // Removes our copy of that name; any other name is left alone.
  static void removeOwnCopy(const QString& name);
  // The picked file's name as shown: control characters dropped, at most 255 characters.
  static QString displayName(const QString& sourcePath);
};
