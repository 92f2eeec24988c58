#pragma once
// The boundary of a procedure: its body runs here, and an error that leaves it is reported
// with the common error box and the procedure's section text, then the procedure gives its
// designed result (0 or -1, or whatever the caller names). Handlers of window events run
// their bodies through it, so that no exception reaches the event loop.

#include <QObject>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

#include "core/text/errbox.h"

namespace core {

// Runs `body`; on an exception shows the error box with `section` and returns `onError`.
// clang-format 14 garbles requires clauses; this head keeps its own layout.
// clang-format off
template <class Body, class Result = std::invoke_result_t<Body&>>
  requires(!std::is_void_v<Result>)
Result runProcedure(const QString& section, Body&& body, Result onError) {
  // clang-format on
  try {
    return body();
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), section);
    return onError;
  }
}

// The same for a body without a result.
// clang-format 14 garbles requires clauses; this head keeps its own layout.
// clang-format off
template <class Body>
  requires std::is_void_v<std::invoke_result_t<Body&>>
void runProcedure(const QString& section, Body&& body) {
  // clang-format on
  try {
    body();
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), section);
  }
}

// The designed result of the common error box (-1 after a box, 0 when the error has no
// number) for a body that returns 0 when it succeeds.
// clang-format 14 garbles requires clauses; this head keeps its own layout.
// clang-format off
template <class Body>
  requires std::is_convertible_v<std::invoke_result_t<Body&>, int>
int runProcedureBox(const QString& section, Body&& body) {
  // clang-format on
  try {
    return body();
  } catch (const std::exception& e) {
    return MsgErroreSect(ErrObject::from(e), section);
  }
}

// Connects `signal` of `sender` to a handler body run through runProcedure with `section`: an
// error of the body shows the common error box, and nothing reaches the event loop. The body
// takes the signal's arguments, or none; the connection ends with `context`.
template <class Sender, class Signal, class Body>
QMetaObject::Connection connectProcedure(const Sender* sender, Signal signal,
                                         const QObject* context, const QString& section,
                                         Body body) {
  return QObject::connect(sender, signal, context,
                          [section, body = std::move(body)](const auto&... args) mutable {
                            runProcedure(section, [&] {
                              if constexpr (std::is_invocable_v<Body&, decltype(args)...>)
                                body(args...);
                              else
                                body();
                            });
                          });
}

}  // namespace core
