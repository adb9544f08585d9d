#include "platform/fontconfig/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zuvo {

FontConfigWarmUp::FontConfigWarmUp()
    : m_thread([] {
          // On Linux a thread has a nice value of its own.
          (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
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
