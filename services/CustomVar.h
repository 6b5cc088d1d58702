// Static values shared between screens; none of them is stored on disk.
#pragma once

#include <cstdint>

class CustomVar {
public:
    static int indeksGambar;
    static uint8_t bsabun;
    static uint8_t bShower;
    static uint8_t bhanduk;
    static uint8_t bsikat;
    static uint8_t habisgosokgigi;
};
