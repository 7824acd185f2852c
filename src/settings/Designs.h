#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <optional>

// The terminal's colour designs. Colours are 32-bit values 0x00BBGGRR; the top bit
// names a system colour by index; 0x02000000 marks a palette-relative colour.
namespace designs {

constexpr quint32 kSystemWindowText = 0x80000008;
constexpr quint32 kSystemWindow = 0x80000005;
constexpr quint32 kPaletteFlag = 0x02000000;

struct Colours {
    quint32 fore;
    quint32 back;
};

// The colours of "STD", "WB13" or "WB20"; any other name changes nothing.
std::optional<Colours> forName(const QString& designName);

quint32 PaletteColor(quint32 colour);
quint32 rgbValue(int red, int green, int blue);

// The colour to show: a system colour from the palette, otherwise the plain RGB
// (the palette-relative flag has no effect on displays without a palette).
QColor toQColor(quint32 value, const QPalette& palette);

} // namespace designs
