#pragma once

#include <functional>

class QWidget;

namespace zuvo {

// Calls then once, from the event loop, when the widget's first paint (its
// children's included) is done: the first frame is on the screen by then.
void afterFirstPaint(QWidget& widget, std::function<void()> then);

} // namespace zuvo
