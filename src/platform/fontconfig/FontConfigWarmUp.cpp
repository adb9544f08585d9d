#include "platform/fontconfig/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace zuvo {

FontConfigWarmUp::FontConfigWarmUp()
    : m_thread([] {
          // While this runs QApplication may set the locale; fontconfig reads
          // its numbers with either decimal point, so the configuration is
          // the same whichever locale it sees.
          FcInit();
      }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace zuvo
