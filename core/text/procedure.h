#pragma once
// The boundary of a procedure: its body runs here, and an error that leaves it is reported
// with the common error box and the procedure's section text, then the procedure gives its
// designed result (0 or -1, or whatever the caller names). Handlers of window events run
// their bodies through it, so that no exception reaches the event loop.

#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

#include "core/text/errbox.h"

namespace core {

// Runs `body`; on an exception shows the error box with `section` and returns `onError`.
template <class Body, class Result = std::invoke_result_t<Body&>>
  requires(!std::is_void_v<Result>)
Result runProcedure(const QString& section, Body&& body, Result onError) {
  try {
    return body();
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), section);
    return onError;
  }
}

// The same for a body without a result.
template <class Body>
  requires std::is_void_v<std::invoke_result_t<Body&>>
void runProcedure(const QString& section, Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), section);
  }
}

// The designed result of the common error box (-1 after a box, 0 when the error has no
// number) for a body that returns 0 when it succeeds.
template <class Body>
  requires std::is_convertible_v<std::invoke_result_t<Body&>, int>
int runProcedureBox(const QString& section, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    return MsgErroreSect(ErrObject::from(e), section);
  }
}

}  // namespace core
