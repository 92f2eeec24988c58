#pragma once
// What the headers of this area's list-and-card windows name without needing their whole
// declarations: the shared list-and-card behaviour and the tab control.

namespace core {
class ListCard;
}
namespace platform::ui {
class SSTab;
}
