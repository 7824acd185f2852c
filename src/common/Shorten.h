#pragma once

#include <QString>

// A value quoted in a message is cut to a readable length: a hand-edited settings file
// can hold a megabyte in one key, and a message box would lay all of it out.
inline QString shortened(const QString& value, qsizetype max = 60) {
    if (value.size() <= max)
        return value;
    return value.left(max) + QChar(0x2026);
}
