/* VIMB, the utility library of the debugging program: the exported functions for any program.
 * Include this umbrella header; it brings <pm/pm.h> with it. */
#ifndef VIMB_VIMB_H
#define VIMB_VIMB_H

#include <pm/pm.h>
#include <vimb/vimbcont.h>
#include <vimb/vimbcore.h>
#include <vimb/vimbctl.h>
#include <vimb/vimbhook.h>
#include <vimb/vimbinsp.h>
#include <vimb/vimbstyle.h>
#include <vimb/vimbtrace.h>

#endif
