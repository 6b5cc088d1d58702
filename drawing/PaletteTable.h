// The 36 colours both drawing games colour with, as plain numbers, so that the asset generator
// paints each crayon and brush in exactly the colour the screens use. Entry 17 repeats entry 1's
// dark grey; both games show it twice.
#pragma once

#include <cstdint>

namespace palette {

constexpr int kCount = 36;
/// The entry both games start with, (255, 153, 51).
constexpr int kStart = 20;

constexpr uint8_t kTable[kCount][3] = {
    {0, 0, 0},       {51, 51, 51},    {102, 102, 102}, {153, 153, 153}, {204, 204, 204}, {255, 255, 255},
    {153, 153, 255}, {102, 153, 255}, {102, 102, 204}, {0, 51, 153},    {27, 189, 255},  {102, 153, 153},
    {0, 51, 51},     {0, 153, 51},    {51, 204, 51},   {102, 153, 51},  {153, 255, 0},   {51, 51, 51},
    {153, 102, 51},  {204, 102, 51},  {255, 153, 51},  {255, 204, 0},   {102, 51, 0},    {255, 0, 0},
    {153, 0, 0},     {204, 51, 0},    {255, 102, 102}, {255, 153, 153}, {153, 51, 102},  {204, 51, 153},
    {255, 0, 102},   {153, 0, 153},   {255, 153, 255}, {153, 51, 204},  {153, 102, 204}, {51, 0, 102},
};

}  // namespace palette
