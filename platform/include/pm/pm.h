/* The umbrella header of the emulated OS/2 2.x environment. */
#ifndef PM_PM_H
#define PM_PM_H

/* In the order they build on each other. */
/* clang-format off */
#include <pm/pmtypes.h>
#include <pm/pmerr.h>
#include <pm/pmdos.h>
#include <pm/pmemu.h>
#include <pm/pmwin.h>
#include <pm/pmgpi.h>
#include <pm/pminput.h>
#include <pm/pmshl.h>
#include <pm/pmres.h>
#include <pm/pmprf.h>
#include <pm/pmframe.h>
#include <pm/pmmenu.h>
#include <pm/pmctls.h>
#include <pm/pmlist.h>
#include <pm/pmdlg.h>
#include <pm/pmstddlg.h>
#include <pm/pmhelp.h>
/* clang-format on */

#endif
