#pragma once
// The size a window opens at. A window opens at least at the size its controls need (the
// minimum of its layout, and the size the window gave itself or its preferred size when it
// gave none), and never larger than the room it opens in: the available area of its screen
// for a window of its own, the viewport of the main window's work area for a window in it.
// A window whose controls need more room than there is keeps their size and shows them in
// a scrolled area that fills the window, so no control is squeezed over another.
//
// core::DesignedWindow fits itself as it is shown; VisFinest fits the frame of a window it
// places in the work area.

class QRect;
class QSize;
class QWidget;

namespace core {

// The size below which `window` does not open: its minimum size, or the minimum of its
// layout (only its height where the layout leaves the width to the window, whatever the
// layout's size constraint), or its size hint for a window without a layout.
QSize openingMinimum(const QWidget* window);

// Sizes a window of its own, not yet shown, to fit the available area of its screen, and
// moves it inside that area when it was placed partly outside.
void fitToScreen(QWidget* window);

// Keeps a shown window of its own inside the available area of its screen when it changed its
// size itself: no larger than the area where the window lets itself be made smaller, and
// moved back where it stands out of it (its top left first).
void keepOnScreen(QWidget* window);

// Sizes `frame`, which holds `window` (an MDI sub-window and its widget, or a window and
// itself), to fit `room` (in the frame's parent's coordinates), moving it inside. A valid
// `preferred` is the size the window had before a frame took it in.
void fitInto(QWidget* frame, QWidget* window, const QRect& room, const QSize& preferred);

// True once the controls of `window` were moved into a scrolled area.
bool scrolledWindow(const QWidget* window);
// The widget that holds the window's controls: the window, or the widget in its scrolled area.
QWidget* contentsOf(QWidget* window);

}  // namespace core
