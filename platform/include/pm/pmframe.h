/* The frame window (#1) and its frame controls: the title bar (#9), the system menu, the min/max
 * buttons, the sizing border; WinCreateStdWindow and the FCF_, FS_, FID_ and SC_ values. */
#ifndef PM_PMFRAME_H
#define PM_PMFRAME_H

#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

PM_EXTERN_C_END

#endif
