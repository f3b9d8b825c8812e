#pragma once
// Input checks of names, e-mail addresses, numbers and links. Each is true
// when its pattern matches; a pattern is searched anywhere unless anchored.
#include <QString>

bool checkIsName(const QString& text);
bool checkIsEmail(const QString& text);
bool checkStringIsValid(const QString& text);
bool checkNumberIsValid(const QString& text);
bool checkNumberIsSip(const QString& text);
bool checkNumberIsFull(const QString& text);
bool isValidUrl(const QString& text);
bool isGifUrl(const QString& text);
