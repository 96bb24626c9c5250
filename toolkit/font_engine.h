#pragma once
// The font engine that lays text out evenly at the system's display scale.

namespace toolkit {

// Before the application exists: where the user chose no platform (QT_QPA_PLATFORM) and
// Windows scales the display by a fraction (125 %, 150 %, 175 %), Qt's GDI font engine
// places the letters of small text unevenly (".fxito .cat"), while its FreeType engine
// places them as the font's metrics say; this asks for the FreeType engine there. Elsewhere
// it does nothing. A -platform argument still wins.
void ChooseFontEngineForDisplayScale();

}  // namespace toolkit
