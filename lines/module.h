#pragma once
// Article selection and document-line entry: the article selection window frmSeekA.

namespace lines {

// Registers the window "frmSeekA", which every launcher of the selection window creates.
void registerModule();

}  // namespace lines
