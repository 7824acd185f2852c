#pragma once

#include "common/Language.h"

#include <QString>
#include <optional>

// The program's numbered texts in English (1-93) and German (101-193).
namespace TextTable {
// Where a language's texts start in the table.
constexpr int offsetOf(Language language) {
    return language == Language::German ? 100 : 0;
}

// The table entry with exactly this number, if there is one.
std::optional<QString> entry(int number);

// Text n in the language.
QString text(Language language, int n);
} // namespace TextTable
