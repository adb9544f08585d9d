#pragma once

#include <QObject>

namespace zuvo {

// The keyboard filter of full screen: installed on the application while the
// player shows its full-screen display, removed when it leaves. Every key
// goes on to the window it was meant for.
class FullScreenKeyFilter : public QObject {
    Q_OBJECT
public:
    FullScreenKeyFilter();
    ~FullScreenKeyFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zuvo
