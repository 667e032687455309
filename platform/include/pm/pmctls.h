/* The predefined controls: buttons (#3), statics (#5), entry fields (#6), scroll bars (#8), and the
 * styles of the rarer classes (combination box, spin button, container, slider, value set,
 * notebook). */
#ifndef PM_PMCTLS_H
#define PM_PMCTLS_H

#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

PM_EXTERN_C_END

#endif
