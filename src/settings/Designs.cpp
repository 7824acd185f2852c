/*
 * Converts the terminal's 32-bit colour values to Qt colours. It builds RGB values, returns the
 * colour pair of a design name, and looks up system colours in the palette.
 */
#include "Designs.h"

namespace designs {

quint32 rgbValue(int red, int green, int blue) {
    // Red goes in the low byte and blue in the third. For example, rgbValue(0, 80, 160) gives
    // 0x00A05000.
    return quint32(red) | (quint32(green) << 8) | (quint32(blue) << 16);
}

std::optional<Colours> forName(const QString& name) {
    if (name == u"STD")
        return Colours{kSystemWindowText, kSystemWindow};
    if (name == u"WB13")
        return Colours{rgbValue(240, 240, 240), rgbValue(0, 80, 160)};
    if (name == u"WB20")
        return Colours{rgbValue(0, 0, 0), rgbValue(160, 160, 160)};
    return std::nullopt;
}

quint32 PaletteColor(quint32 colour) {
    return colour | kPaletteFlag;
}

QColor toQColor(quint32 value, const QPalette& palette) {
    // kSystemWindow has low byte 5 and shows as Base; kSystemWindowText has low byte 8 and shows
    // as Text. Any other system index falls back to Window.
    if (value & 0x80000000u) {
        switch (value & 0xFF) {
        case 5:
            return palette.color(QPalette::Base);
        case 8:
            return palette.color(QPalette::Text);
        default:
            return palette.color(QPalette::Window);
        }
    }
    // The masks drop every bit above the third byte, so kPaletteFlag has no effect here.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace designs
