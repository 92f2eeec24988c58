#pragma once
// The procedure boundary of core/text/procedure.h for a section text that is made only when
// an error is reported: the text then names what the body had reached (its step, the
// statement it had built, the values involved), and a body that succeeds builds no text.

#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

#include "core/text/errbox.h"

namespace core {

// Runs `body`; on an exception shows the error box with the text `section()` gives at that
// moment and returns `onError`. `section` returns a QString itself (a lambda declares
// `-> QString`): a concatenation returned as a string builder would refer to temporaries
// that ended with the lambda.
// clang-format 14 garbles requires clauses; this head keeps its own layout.
// clang-format off
template <class Section, class Body, class Result = std::invoke_result_t<Body&>>
  requires std::is_same_v<std::invoke_result_t<Section&>, QString> && (!std::is_void_v<Result>)
Result runProcedureAt(Section&& section, Body&& body, Result onError) {
  // clang-format on
  try {
    return body();
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), section());
    return onError;
  }
}

// The same for a body without a result.
// clang-format 14 garbles requires clauses; this head keeps its own layout.
// clang-format off
template <class Section, class Body>
  requires std::is_same_v<std::invoke_result_t<Section&>, QString> &&
           std::is_void_v<std::invoke_result_t<Body&>>
void runProcedureAt(Section&& section, Body&& body) {
  // clang-format on
  try {
    body();
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), section());
  }
}

}  // namespace core
