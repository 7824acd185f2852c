#pragma once

// Window layouts are given in twips; 15 twips make a pixel at 96 DPI, and Qt's
// high-DPI scaling does the rest.
constexpr int px(int twips) {
    return (twips + 7) / 15;
}
