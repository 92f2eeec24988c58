#pragma once
// What the article card's sub-windows share: the error boxes of their data controls and the
// read-only pass that closes every editing control but those of the toolbar.

#include <initializer_list>

#include "platform/db/fwd.h"

class QWidget;

namespace platform::db {
class DataControl;
}

namespace articles {

// The data controls report their errors as "[Error] number - description" (not 383).
void reportDataErrors(QWidget* window, std::initializer_list<platform::db::DataControl*> controls);
// Disables the text, list and check controls of `window` except those inside `toolbar` and
// those named "Label..." or "Frame...".
void closeEditors(QWidget* window, QWidget* toolbar);

}  // namespace articles
