/*
 * Defines the shared statics: indeksGambar starts at 1, the bytes at 0.
 */
#include "services/CustomVar.h"

int CustomVar::indeksGambar = 1;
uint8_t CustomVar::bsabun = 0;
uint8_t CustomVar::bShower = 0;
uint8_t CustomVar::bhanduk = 0;
uint8_t CustomVar::bsikat = 0;
uint8_t CustomVar::habisgosokgigi = 0;
