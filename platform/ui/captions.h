#pragma once
// Captions: the labels that name a window's fields for the user. A caption names one field
// beside or above it, or heads a column (or a row) of fields; every field knows its caption.
//
// What every caption keeps, whoever sets its text later (the dictionary, a message, the
// window's code):
//   - it is shown while one of its fields is shown and hidden with the last of them, so a
//     field never stands without its name and a name never stands without its field;
//   - a caption placed by hand (outside a layout) is never cut: when its text no longer fits
//     its box it wraps its words if the box is tall enough for two lines (as the designed
//     labels do), else it grows; a caption that ends left of its field (aligned right) grows
//     to the left, keeping its distance from the field. Captions in a layout get the room
//     their text needs from the layout.

#include <QString>
#include <initializer_list>

class QLabel;
class QWidget;

namespace platform::ui {

// A new caption of `parent` named `name` with its design-time text, naming `fields`.
QLabel* newCaption(QWidget* parent, const QString& name, const QString& caption,
                   std::initializer_list<QWidget*> fields);
// Makes `caption` the caption of `fields` (besides any it names already).
void SetCaption(QLabel* caption, std::initializer_list<QWidget*> fields);
// The caption of `field`, or nullptr when it has none.
QLabel* CaptionOf(const QWidget* field);

// Places a caption by hand beside `field`: on the field's line, aligned right, ending a little
// before the field.
void PlaceBeside(QLabel* caption, const QWidget* field);
// Places a caption by hand over `field`, as the heading of its column: from the field's left
// edge, just above it.
void PlaceAbove(QLabel* caption, const QWidget* field);

// The text of `caption` fits its box: on one line, or word-wrapped within its width and
// height.
bool CaptionFits(const QLabel* caption);
// Fits a caption placed by hand to its text (see above); nothing for one in a layout.
void FitCaption(QLabel* caption);

}  // namespace platform::ui
