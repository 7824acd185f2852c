// The lenient number reader: size box, track boxes, prompts and stored values.
#include "FuzzCheck.h"
#include "common/Numbers.h"

#include <QString>
#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const double lenient = numbers::readLenient(text);
    FUZZ_CHECK(!std::isnan(lenient));
    if (const auto strict = numbers::readStrict(text)) {
        FUZZ_CHECK(!std::isnan(*strict));
        // A text that is wholly a number reads the same either way.
        FUZZ_CHECK(*strict == lenient);
    }
    const double rounded = numbers::roundHalfEven(lenient);
    if (std::isfinite(lenient)) {
        FUZZ_CHECK(rounded == std::floor(rounded));
        FUZZ_CHECK(std::fabs(rounded - lenient) <= 0.5);
    }
    if (const auto v16 = numbers::toInt16(lenient))
        FUZZ_CHECK(double(*v16) == rounded);
    if (const auto v32 = numbers::toInt32(lenient))
        FUZZ_CHECK(double(*v32) == rounded);
    numbers::toBool(text);
    return 0;
}
