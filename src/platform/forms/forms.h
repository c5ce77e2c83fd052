// The whole forms model in one include.
#pragma once

#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/constants.h"
#include "platform/forms/containers.h"
#include "platform/forms/control.h"
#include "platform/forms/font.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/list_control.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/scroll_bar.h"
#include "platform/forms/text_box.h"
#include "platform/forms/timer.h"
