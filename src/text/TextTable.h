#pragma once

#include <QString>
#include <optional>

// The program's numbered texts in English (1-93) and German (101-193).
namespace TextTable {
constexpr qint32 kEnglish = 0;
constexpr qint32 kGerman = 100;

inline bool isLanguageOffset(qint32 offset) {
    return offset == kEnglish || offset == kGerman;
}

// The table entry with exactly this number, if there is one.
std::optional<QString> entry(int number);

// Text n in the language of the offset; an offset that is neither language reads English.
QString text(qint32 languageOffset, int n);
} // namespace TextTable
