#pragma once

#include "common/Language.h"
#include <QString>

class MSComm;
class Prompts;

// The line diagnostics menu: prompts that show and change some of the port's values,
// DTR on and off, and read-outs of the modem-status lines. Nothing here is stored.
namespace diagnostics {

enum class NumericValue { InputLen, RThreshold, SThreshold };
enum class StatusLine { CD, CTS, DSR };

// Shows the value, takes a new one read leniently and rounded half to even; an empty
// answer changes nothing; a value beyond 16 bits or one the port refuses is reported
// and the old one kept.
void askNumber(NumericValue which, Prompts& prompts, MSComm& comm, Language language);

// The replacement for bytes with a parity error: the first character of the answer,
// none for an empty answer.
void askParityReplace(Prompts& prompts, MSComm& comm, Language language);

// Switches DTR over; returns the value read back, for the menu's check mark.
bool toggleDtr(MSComm& comm);

// "CDHolding = True" and the like; a port that cannot tell says why.
void showLine(StatusLine which, Prompts& prompts, MSComm& comm);

// The default text of a numeric prompt: one blank before a value of zero or more.
QString promptDefault(int value);

} // namespace diagnostics
