#include "platform/fontconfig/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <sched.h>

namespace zuvo {

namespace {

void* readConfiguration(void*) {
    // While this runs QApplication may set the locale; fontconfig reads its
    // numbers with either decimal point, so the configuration is the same
    // whichever locale it sees.
    FcInit();
    return nullptr;
}

// The cores this thread may run on less the one it runs on now; false when
// that leaves none.
bool otherCores(cpu_set_t& cores) {
    CPU_ZERO(&cores);
    const int here = sched_getcpu();
    if (here < 0 || here >= CPU_SETSIZE || sched_getaffinity(0, sizeof cores, &cores) != 0)
        return false;
    CPU_CLR(here, &cores);
    return CPU_COUNT(&cores) > 0;
}

} // namespace

FontConfigWarmUp::FontConfigWarmUp() {
    pthread_attr_t attributes;
    cpu_set_t cores;
    if (otherCores(cores) && pthread_attr_init(&attributes) == 0) {
        if (pthread_attr_setaffinity_np(&attributes, sizeof cores, &cores) == 0)
            m_started = pthread_create(&m_thread, &attributes, readConfiguration, nullptr) == 0;
        pthread_attr_destroy(&attributes);
    }
    // Where those cores are refused, anywhere; without a thread at all the
    // toolkit reads the configuration when it needs it.
    if (!m_started)
        m_started = pthread_create(&m_thread, nullptr, readConfiguration, nullptr) == 0;
}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (m_started)
        pthread_join(m_thread, nullptr);
}

} // namespace zuvo
