/* List boxes (#7) and multi-line entry fields (#10): their styles, messages, notifications and the
 * OWNERITEM record. */
#ifndef PM_PMLIST_H
#define PM_PMLIST_H

#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

PM_EXTERN_C_END

#endif
