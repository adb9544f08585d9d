// zuvo-association: reads what the control panel's association check reads,
// for the program that started it (ClassStoreReadAhead::spawn), and sends it
// the answers on its standard output. It links GLib and loads GIO, and none
// of the toolkit, so it starts in a fraction of the program's time; what GIO
// reads and keeps stays out of the program.
#include "platform/xdg/XdgClassReader.h"
#include "shell/core/ClassStoreReadAhead.h"
#include "shell/core/mdlRegist.h"

#include <glib.h>

#include <unistd.h>

int main() {
    zuvo::XdgClassReader store(g_get_user_data_dir());
    const int code = zuvo::ClassStoreReadAhead::answer(
        store, [](zuvo::ClassStore& s) { zuvo::GetOpenCommand(s, "zvl", ""); }, STDOUT_FILENO);
    // Nothing GIO keeps needs tearing down.
    ::_exit(code);
}
