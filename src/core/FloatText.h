#pragma once
// Floats written the way the game's log has always shown them: the shortest
// digits that read back as the same single-precision value, in plain notation
// unless the number is very large or very small ("1266.2825", "0.0001", "1E-05").
#include <string>

std::string FloatText(float value);
