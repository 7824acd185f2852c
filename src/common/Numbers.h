#pragma once

#include <QString>
#include <optional>

// Number reading as the program's text boxes and prompts expect it: forgiving of
// blanks and trailing words ("901120 bytes"), with &H/&O prefixes, and whole-number
// conversion that rounds halves to even and refuses values that do not fit.
namespace numbers {

// Reads the number at the start of text; blanks, tabs and line feeds anywhere are
// ignored; no number gives 0.
double readLenient(const QString& text);

// Like readLenient, but the whole text (apart from blanks) must be the number;
// used for values read back from the settings store.
std::optional<double> readStrict(const QString& text);

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfEven(double value);

std::optional<qint16> toInt16(double value);
std::optional<qint32> toInt32(double value);

// "True"/"False" in any case, or a number (non-zero is True).
std::optional<bool> toBool(const QString& text);

} // namespace numbers
