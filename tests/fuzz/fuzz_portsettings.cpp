// The port settings string ("9600,n,8,1") as stored, typed or built by Properties.
#include "FuzzCheck.h"
#include "serial/LineParams.h"
#include "settings/PortParams.h"

#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const LineParamsResult parsed = parseLineParams(text);
    if (parsed.params) {
        // What the port reports back reads again as the same parameters.
        const QString formatted = formatLineParams(*parsed.params);
        const LineParamsResult again = parseLineParams(formatted);
        FUZZ_CHECK(again.params.has_value());
        FUZZ_CHECK(formatLineParams(*again.params) == formatted);
    } else {
        FUZZ_CHECK(!parsed.error.isEmpty());
        FUZZ_CHECK(parsed.error.size() < 600); // quoted values are cut
    }
    const portparams::SettingsFields fields = portparams::splitSettings(text);
    portparams::buildSettings(fields.speed, fields.parity, fields.dataBits, fields.stopBits);
    return 0;
}
