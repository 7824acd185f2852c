#pragma once

#include "common/Language.h"
#include <QString>
#include <optional>

// The four fields of a port settings string such as 9600,n,8,1.
enum class Parity { None, Even, Odd, Mark, Space };
enum class StopBits { One, OnePointFive, Two };

struct LineParams {
    qint32 speed = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;

    bool operator==(const LineParams&) const = default;

    // Bits on the line per character: start, data, parity and stop bits.
    double bitsPerCharacter() const;
};

struct LineParamsResult {
    std::optional<LineParams> params;
    QString error; // what a user can act on, when params is empty
};

// Accepts the parity letter in either case; refuses what this system's serial
// ports cannot do (4 data bits, 1.5 stop bits other than with 5 data bits).
// The refusal is worded in the language of the offset.
LineParamsResult parseLineParams(const QString& settings, Language language = Language::English);

// The reported form: lower-case parity letter, stop bits "1", "1.5" or "2".
QString formatLineParams(const LineParams& params);
