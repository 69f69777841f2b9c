// The service leaves through std::_Exit, which skips the sanitizer's leak check at exit.
// Test builds (FNOS_LEAK_CHECK) run it just before: a leak is reported on standard error
// and the process then exits with the sanitizer's failure status.
#pragma once

#ifdef FNOS_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace fnosgw {

inline void checkLeaksBeforeExit() {
#ifdef FNOS_LEAK_CHECK
    __lsan_do_leak_check();
#endif
}

}  // namespace fnosgw
