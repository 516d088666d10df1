#pragma once

// Layouts are given in twips: 1440 to the logical inch.
namespace Twips {
int ToPixelsX(int twips);
int ToPixelsY(int twips);
int FromPixelsX(int pixels);
int FromPixelsY(int pixels);
// Twips in one pixel of the screen (15 at 96 dots per inch), unrounded.
double PerPixelX();
double PerPixelY();
} // namespace Twips
