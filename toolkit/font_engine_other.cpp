/*
 * Leaves the choice of font engine to Qt by doing nothing.
 */
#include "toolkit/font_engine.h"

namespace toolkit {

void ChooseFontEngineForDisplayScale() {}

}  // namespace toolkit
