/* Menus (#4): action bars, pull-downs and pop-ups, the MM_ messages, the MENUITEM record, the MIS_
 * and MIA_ values, WinLoadMenu. */
#ifndef PM_PMMENU_H
#define PM_PMMENU_H

#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

PM_EXTERN_C_END

#endif
