// Everything a screen builds itself from, in one include: windows and their scrolling panel,
// the controls (pictures, rectangles, labels, links, drop-down fields), the status line, the
// focus highlights and Tab order, the keys, and the guards on what a field accepts.
// The kit's own files include only the parts they use.
#pragma once

#include "gui/kit/controlbasics.h"
#include "gui/kit/dropdown.h"
#include "gui/kit/focus.h"
#include "gui/kit/inputguards.h"
#include "gui/kit/keyboard.h"
#include "gui/kit/picture.h"
#include "gui/kit/rectangle.h"
#include "gui/kit/screenwindow.h"
#include "gui/kit/statusline.h"
#include "gui/kit/textlink.h"
