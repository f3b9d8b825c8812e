#pragma once
// The one form in which a number from a row, a card or a direction is
// dialled: a SIP name (it begins with a letter) unchanged, any other number
// cleared to its digits (of the part between the first two "*" when it has
// one), so a stored "+380 (44) 123-45-67" dials. What is neither (a link, a
// script address) gives the empty text: nothing to dial.
#include <QString>

QString dialNumber(const QString& number);
