/*
 * Passes the desktop's general requests, and the question of MIME types, on to the Mpris object
 * that owns this adaptor.
 */
#include "shell/MprisRootAdaptor.h"

#include "shell/Mpris.h"

namespace zuvo {

MprisRootAdaptor::MprisRootAdaptor(Mpris& mpris) : QDBusAbstractAdaptor(&mpris), m_mpris(mpris) {}

QStringList MprisRootAdaptor::SupportedMimeTypes() const {
    return m_mpris.SupportedMimeTypes();
}

void MprisRootAdaptor::Raise() {
    m_mpris.Raise();
}

void MprisRootAdaptor::Quit() {
    m_mpris.Quit();
}

} // namespace zuvo
