#pragma once
// The controls the windows are built of, each in a file of its own.

#include "toolkit/colors.h"
#include "toolkit/command_button.h"
#include "toolkit/drop_down_list.h"
#include "toolkit/events.h"
#include "toolkit/fonts.h"
#include "toolkit/frame.h"
#include "toolkit/image.h"
#include "toolkit/image_list.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "toolkit/picture_box.h"
#include "toolkit/surface.h"
