#pragma once
// The product marker. Captions that carry the product's name begin with "@/" in the design
// ("@/ZUMEL QZ", "@/Contratti ", "Info su @/Zumel ..."): the marker belongs to the designed
// value, which the code compares (the edition caption, a window's caption read back), and is
// never shown. The windows set their texts as designed; what reaches the screen goes without
// the marker:
//   - ToolBands shows its tools' and bands' captions and tooltips without it, while
//     Tool::caption() and Band::caption() keep the designed text;
//   - the message boxes show their texts and titles without it;
//   - every other widget of the program, once KeepMarkerOffScreen() has run: window titles and
//     tooltips as they are set; the texts of labels, buttons, check boxes, option buttons,
//     frames and tab titles when they are shown and whenever they change while shown. A
//     window's title keeps its designed caption for the code (Caption() below).

#include <QString>

class QWidget;

namespace platform::ui {

// `text` as it is shown: without the product marker, wherever it stands.
QString ShownText(const QString& text);

// The caption of `window` as it was set, marker included (its windowTitle() is the caption as
// shown). A title set without the marker is its own caption.
QString Caption(const QWidget* window);

// Keeps the marker off the screen for every widget of the application (see above). Installed
// once; later calls do nothing.
void KeepMarkerOffScreen();

}  // namespace platform::ui
